/*
 * Checks wellFormedByVectors, a UTF-8 check with vector instructions, against
 * wellFormedByDefinition, which checks the byte ranges one sequence at a time. It compares them on
 * every two-byte input, on three- and four-byte inputs built from edge values, on good and broken
 * sequences placed at every offset across 32-byte steps and at the end, and on random text with
 * one byte changed. Both tests skip when the function gives no value even for an empty input.
 */
#include "utf8vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

using zem::utf8::wellFormedByVectors;

namespace {

// Well-formed UTF-8 by its definition's table of byte ranges, one sequence at a time.
bool wellFormedByDefinition(const std::string &s)
{
    const auto in = [](int b, int lo, int hi) { return b >= lo && b <= hi; };
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // at gives 0 past the end, and no continuation range accepts 0, so a sequence cut off by
        // the end matches no branch and fails.
        const auto at = [&](std::size_t k) -> int { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
        std::size_t length = 0;
        // The ranges leave out overlong forms, surrogates and lead bytes past F4; for example C3
        // A4 has length 2, while E0 80 80 matches no branch and fails.
        if (b <= 0x7F) length = 1;
        else if (in(b, 0xC2, 0xDF) && in(at(1), 0x80, 0xBF)) length = 2;
        else if (b == 0xE0 && in(at(1), 0xA0, 0xBF) && in(at(2), 0x80, 0xBF)) length = 3;
        else if ((in(b, 0xE1, 0xEC) || in(b, 0xEE, 0xEF)) && in(at(1), 0x80, 0xBF) && in(at(2), 0x80, 0xBF)) length = 3;
        else if (b == 0xED && in(at(1), 0x80, 0x9F) && in(at(2), 0x80, 0xBF)) length = 3;
        else if (b == 0xF0 && in(at(1), 0x90, 0xBF) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF)) length = 4;
        else if (in(b, 0xF1, 0xF3) && in(at(1), 0x80, 0xBF) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF)) length = 4;
        else if (b == 0xF4 && in(at(1), 0x80, 0x8F) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF)) length = 4;
        if (length == 0 || i + length > s.size()) return false;
        i += length;
    }
    return true;
}

// Dereferences the result without a check, which is sound only because each test first skips when
// there is no vector path.
bool vectorsSay(const std::string &s) { return *wellFormedByVectors(s.data(), s.size()); }

} // namespace

TEST(Utf8Vectors, AgreeWithTheDefinitionOnEveryShortSequenceAtEveryPlace)
{
    if (!wellFormedByVectors("", 0)) GTEST_SKIP() << "no vector instructions here";
    // Every pair of bytes, triples and quadruples with every first two bytes and the rest
    // from the edges of the ranges (every third byte after a three-byte lead).
    const unsigned char edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xF4, 0xFF};
    std::string s;
    // All 65,536 two-byte inputs are checked.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            s = {static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(vectorsSay(s), wellFormedByDefinition(s)) << a << " " << b;
            // Every third byte after a three-byte lead, the edges after the others.
            for (int c = 0; c < 256; ++c) {
                // The third byte takes all 256 values after a lead from E0 to EF, and only the
                // edge values after any other lead.
                if (!(a >= 0xE0 && a <= 0xEF) && std::find(std::begin(edges), std::end(edges), c) == std::end(edges)) continue;
                s = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                ASSERT_EQ(vectorsSay(s), wellFormedByDefinition(s)) << a << " " << b << " " << c;
            }
            // Four-byte inputs are built only for first bytes from F0 up, with the last two bytes
            // from the edges.
            if (a < 0xF0) continue;
            for (const unsigned char c : edges) {
                for (const unsigned char d : edges) {
                    s = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)};
                    ASSERT_EQ(vectorsSay(s), wellFormedByDefinition(s)) << a << " " << b << " " << int(c) << " " << int(d);
                }
            }
        }
    }
    // Sequences and their faults across the 32-byte steps and cut off by the end.
    for (const std::string piece : {"\xC3\xA4", "\xE6\x9D\xB1", "\xF0\x9F\x98\x80", "\xE6\x9D", "\xF0\x9F\x98", "\xC3", "\x80",
                                    "\xED\xA0\x80", "\xE0\x80\x80", "\xF4\x90\x80\x80", "\xC1\xBF"}) {
        // Offsets 0 to 69 with 0, 1 or 40 trailing bytes put each piece across a 32-byte boundary
        // (at offset 31 a two-byte piece spans bytes 31 and 32) and right at the end.
        for (std::size_t at = 0; at < 70; ++at) {
            for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{40}}) {
                s = std::string(at, 'a') + piece + std::string(after, 'b');
                ASSERT_EQ(vectorsSay(s), wellFormedByDefinition(s)) << at << " " << after;
            }
        }
    }
}

TEST(Utf8Vectors, AgreeWithTheDefinitionOnTextWithAByteChanged)
{
    if (!wellFormedByVectors("", 0)) GTEST_SKIP() << "no vector instructions here";
    const std::string words[] = {"caf\xC3\xA9 ", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 ", "\xE6\x9D\xB1\xE4\xBA\xAC ",
                                 "\xF0\x9F\x98\x80", "plain ascii, ", "\r\n"};
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        while (text.size() < 300) text += words[random() % std::size(words)];
        // Text joined from the words alone must be valid before a byte is changed.
        ASSERT_TRUE(vectorsSay(text));
        // The changed byte may or may not break the text, so only agreement with the definition is
        // asserted.
        text[random() % text.size()] = static_cast<char>(random() % 256);
        ASSERT_EQ(vectorsSay(text), wellFormedByDefinition(text)) << round;
    }
}
