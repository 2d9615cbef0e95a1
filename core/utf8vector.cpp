#include "utf8vector.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZEM_UTF8_AVX2 1
#endif

namespace zem::utf8 {

#ifdef ZEM_UTF8_AVX2

namespace {

// Every fault of UTF-8 shows in a pair of neighbouring bytes, given the byte before's high
// and low half and the byte's high half, or else is a missing continuation of a three- or
// four-byte sequence. Each kind of pair fault gets a bit; three tables of 16, one per half,
// hold the bits whose pairs that half can belong to, so that and-ing the three lookups
// leaves exactly the faults of the pair. Two continuations in a row are marked as well and
// must coincide with being the third or fourth byte of a sequence.
enum PairFault : std::uint8_t {
    kTooShort = 1 << 0,      // a lead byte followed by no continuation
    kTooLong = 1 << 1,       // a continuation after an ASCII byte
    kOverlong3 = 1 << 2,     // E0 80..9F
    kTooLarge = 1 << 3,      // F4 90..BF and F5..FF 90..BF
    kSurrogate = 1 << 4,     // ED A0..BF
    kOverlong2 = 1 << 5,     // C0 and C1 leads
    kOverlong4OrTooLarge = 1 << 6, // F0 80..8F, and F5..FF 80..8F
    kTwoContinuations = 1 << 7,
};

constexpr std::array<bool, 16> halves(int from, int to)
{
    std::array<bool, 16> set{};
    for (int i = from; i <= to; ++i) set[static_cast<std::size_t>(i)] = true;
    return set;
}

constexpr std::array<bool, 16> either(std::array<bool, 16> a, std::array<bool, 16> b)
{
    for (std::size_t i = 0; i < 16; ++i) a[i] = a[i] || b[i];
    return a;
}

struct Fault
{
    std::uint8_t bit;
    std::array<bool, 16> firstHigh, firstLow, secondHigh;
};

constexpr std::array<bool, 16> kAll = halves(0, 15);
constexpr std::array<bool, 16> kContinuation = halves(0x8, 0xB);

constexpr Fault kFaults[] = {
    {kTooShort, halves(0xC, 0xF), kAll, either(halves(0x0, 0x7), halves(0xC, 0xF))},
    {kTooLong, halves(0x0, 0x7), kAll, kContinuation},
    {kOverlong3, halves(0xE, 0xE), halves(0x0, 0x0), halves(0x8, 0x9)},
    {kTooLarge, halves(0xF, 0xF), halves(0x4, 0xF), halves(0x9, 0xB)},
    {kSurrogate, halves(0xE, 0xE), halves(0xD, 0xD), halves(0xA, 0xB)},
    {kOverlong2, halves(0xC, 0xC), halves(0x0, 0x1), kContinuation},
    {kOverlong4OrTooLarge, halves(0xF, 0xF), either(halves(0x0, 0x0), halves(0x5, 0xF)), halves(0x8, 0x8)},
    {kTwoContinuations, kContinuation, kAll, kContinuation},
};

enum class Part { FirstHigh, FirstLow, SecondHigh };

constexpr std::array<std::uint8_t, 16> table(Part part)
{
    std::array<std::uint8_t, 16> bits{};
    for (const Fault &fault : kFaults) {
        const std::array<bool, 16> &set = part == Part::FirstHigh ? fault.firstHigh : part == Part::FirstLow ? fault.firstLow : fault.secondHigh;
        for (std::size_t i = 0; i < 16; ++i)
            if (set[i]) bits[i] |= fault.bit;
    }
    return bits;
}

constexpr auto kFirstHigh = table(Part::FirstHigh);
constexpr auto kFirstLow = table(Part::FirstLow);
constexpr auto kSecondHigh = table(Part::SecondHigh);

__attribute__((target("avx2"))) __m256i lookup(const std::array<std::uint8_t, 16> &t, __m256i halvesOfBytes)
{
    __m128i row;
    std::memcpy(&row, t.data(), 16);
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(row), halvesOfBytes);
}

// The bytes of input moved up by n places, the last n of previous coming in at the start.
template <int N>
__attribute__((target("avx2"))) __m256i shiftedIn(__m256i input, __m256i previous)
{
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

__attribute__((target("avx2"))) __m256i faults(__m256i input, __m256i previous)
{
    const __m256i lowHalf = _mm256_set1_epi8(0x0F);
    const __m256i before = shiftedIn<1>(input, previous);
    const __m256i pair = _mm256_and_si256(
        _mm256_and_si256(lookup(kFirstHigh, _mm256_and_si256(_mm256_srli_epi16(before, 4), lowHalf)),
                         lookup(kFirstLow, _mm256_and_si256(before, lowHalf))),
        lookup(kSecondHigh, _mm256_and_si256(_mm256_srli_epi16(input, 4), lowHalf)));
    // The third byte of a sequence from E0 up, the fourth from F0 up: their top bit set
    // after a saturating subtraction. There two continuations in a row are required.
    const __m256i third = _mm256_subs_epu8(shiftedIn<2>(input, previous), _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(shiftedIn<3>(input, previous), _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i required = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(pair, required);
}

__attribute__((target("avx2"))) bool wellFormedAvx2(const char *bytes, std::size_t size)
{
    __m256i previous = _mm256_setzero_si256();
    __m256i found = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i));
        found = _mm256_or_si256(found, faults(input, previous));
        previous = input;
    }
    // The rest, then ASCII after the end: a sequence cut short by the end shows as too short.
    alignas(32) char tail[64] = {};
    std::memcpy(tail, bytes + i, size - i);
    for (std::size_t t = 0; t < 64; t += 32) {
        const __m256i input = _mm256_load_si256(reinterpret_cast<const __m256i *>(tail + t));
        found = _mm256_or_si256(found, faults(input, previous));
        previous = input;
    }
    return _mm256_testz_si256(found, found) != 0;
}

} // namespace

std::optional<bool> wellFormedByVectors(const char *bytes, std::size_t size)
{
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (!hasAvx2) return std::nullopt;
    return wellFormedAvx2(bytes, size);
}

#else

std::optional<bool> wellFormedByVectors(const char *, std::size_t) { return std::nullopt; }

#endif

} // namespace zem::utf8
