#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zem {

// One bit per record, for the null flags: a column's flags cost an eighth of a byte a
// cell. Reads and writes of different words may run on different threads; bits of one
// word may not.
class BitVector
{
public:
    class Reference
    {
    public:
        Reference(std::uint64_t &word, std::uint64_t mask) : word_(word), mask_(mask) {}
        Reference &operator=(bool value)
        {
            word_ = value ? (word_ | mask_) : (word_ & ~mask_);
            return *this;
        }
        Reference &operator=(const Reference &other) { return *this = static_cast<bool>(other); }
        operator bool() const { return (word_ & mask_) != 0; }

    private:
        std::uint64_t &word_;
        std::uint64_t mask_;
    };

    BitVector() = default;
    BitVector(std::size_t n, bool value) { assign(n, value); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    bool operator[](std::size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1u; }
    Reference operator[](std::size_t i) { return {words_[i >> 6], std::uint64_t{1} << (i & 63)}; }
    // The word holding bit i, for prefetching.
    const std::uint64_t *wordAt(std::size_t i) const { return &words_[i >> 6]; }

    void reserve(std::size_t n) { words_.reserve(wordsFor(n)); }
    std::size_t capacity() const { return words_.capacity() * 64; }
    void clear() { words_.clear(); size_ = 0; }
    void assign(std::size_t n, bool value)
    {
        words_.assign(wordsFor(n), value ? ~std::uint64_t{0} : 0);
        size_ = n;
    }
    void push_back(bool value)
    {
        if ((size_ & 63) == 0) words_.push_back(0);
        if (value) words_.back() |= std::uint64_t{1} << (size_ & 63);
        ++size_;
    }
    // Grows with new bits set to value, or shrinks.
    void resize(std::size_t n, bool value)
    {
        if (n <= size_) {
            words_.resize(wordsFor(n));
            if (n & 63) words_.back() &= (std::uint64_t{1} << (n & 63)) - 1;
            size_ = n;
            return;
        }
        if (value && (size_ & 63)) words_.back() |= ~std::uint64_t{0} << (size_ & 63);
        words_.resize(wordsFor(n), value ? ~std::uint64_t{0} : 0);
        size_ = n;
        if (n & 63) words_.back() &= (std::uint64_t{1} << (n & 63)) - 1;
    }

    bool operator==(const BitVector &other) const { return size_ == other.size_ && words_ == other.words_; }
    std::size_t bytes() const { return words_.capacity() * sizeof(std::uint64_t); }

private:
    static std::size_t wordsFor(std::size_t n) { return (n + 63) / 64; }

    std::vector<std::uint64_t> words_;
    std::size_t size_ = 0;
};

} // namespace zem
