/*
 * Tests number text both ways: formatNumber prints up to 15 significant digits, and parseDecimal
 * reads plain decimal or E notation with a point. Fixed cases pin the switch to E notation and the
 * edges of parsing. A round trip checks that reading a formatted number back formats the same. A
 * random test compares fixed notation with a reference built from snprintf and strtod.
 */
#include "numbertext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using zem::formatNumber;
using zem::parseDecimal;

// E notation takes over from 1E15 upward and below 1E-4. Because of 15 digits, 0.1+0.2 prints as
// 0.3, and 999999999999999.9 rounds up to 1E15. Negative zero prints as "0".
TEST(NumberText, FormatsFifteenSignificantDigitsWithFixedAndENotation)
{
    const struct { double value; const char *text; } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.3"},
        {1e20, "1E20"},
        {1.5e20, "1.5E20"},
        {1e-5, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.0 / 3.0, "-0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {999999999999999.9, "1E15"},
        {3.14, "3.14"},
        {100.0, "100"},
        {-0.5, "-0.5"},
        {-1234.5, "-1234.5"},
        {1e-300, "1E-300"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {12.0, "12"},
    };
    for (const auto &c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

// A sign, a point with digits on either side and an exponent are taken. Overflow, blanks, a comma,
// hex, inf and nan are refused, while underflow reads as zero.
TEST(NumberText, ParsesDecimalNotationWithAPointOnly)
{
    EXPECT_EQ(parseDecimal(std::string_view("1e3")), 1000.0);
    EXPECT_EQ(parseDecimal(std::string_view("-2.5")), -2.5);
    EXPECT_EQ(parseDecimal(std::string_view("+.5")), 0.5);
    EXPECT_EQ(parseDecimal(std::string_view("5.")), 5.0);
    EXPECT_EQ(parseDecimal(std::string_view("1E-400")), 0.0); // underflow reads as zero
    for (const char *bad : {"", "abc", "3,5", "1e", "-", ".", "1.2.3", "1e400", " 1", "0x10", "inf", "nan"})
        EXPECT_FALSE(parseDecimal(std::string_view(bad))) << bad;
    EXPECT_FALSE(parseDecimal(QStringLiteral("１２"))); // full-width digits are no number
}

// The comparison is on text, not on the double, since 15 digits need not read back to the same
// bits.
TEST(NumberText, EveryFormattedNumberReadsBackToTheSameText)
{
    for (double v : {0.1, 1.0 / 7.0, 123.456, -9.99e-9, 6.02214076e23, 42.0}) {
        const auto back = parseDecimal(std::string_view(formatNumber(v)));
        ASSERT_TRUE(back);
        EXPECT_EQ(formatNumber(*back), formatNumber(v));
    }
}

namespace {

// The number text built from its definition: the shortest digits that read back as the
// value when there are at most 15, else the value rounded to 15 significant digits.
std::string numberTextByDefinition(double value)
{
    char buf[64];
    int precision = 1;
    // This searches for the fewest digits that read back exactly. If 15 are not enough, the loop
    // ends at 16 and min brings it back to 15.
    for (; precision <= 15; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", std::min(precision, 15) - 1, value);
    std::string text(buf);
    // The digits and exponent are split out of the %e text. For example "1.2500e+02" gives digits
    // "125" after trimming zeros, and exponent 2.
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') digits.push_back(text[i]);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    if (exponent >= 0) {
        // With exponent 2 and digits "125", whole is 3, giving "125". Digits "5" with exponent 3
        // pad to "5000".
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        out += digits.substr(0, whole) + std::string(whole > digits.size() ? whole - digits.size() : 0, '0');
        if (digits.size() > whole) out += "." + digits.substr(whole);
    } else {
        // A negative exponent pads zeros after the point. For example 1.5e-3 gives "0." plus two
        // zeros plus "15", which is "0.0015".
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

} // namespace

// Values are drawn as decimals of up to 15 digits, as their upward neighbours, and as random bit
// patterns. Only the fixed-notation range is checked.
TEST(NumberText, FixedNotationMatchesItsDefinitionForDecimalsAndTheirNeighbours)
{
    std::mt19937_64 random(7);
    const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    for (int i = 0; i < 300000; ++i) {
        const int places = static_cast<int>(random() % 18);
        // This gives an integer below 10^15 over a power of two up to 2^49. Rounding it and
        // dividing by a power of ten gives a decimal with that many places.
        const auto digits = static_cast<double>(random() % 1000000000000000ull) / static_cast<double>(1ull << (random() % 50));
        double value = std::round(digits) / powers[places];
        if (i % 3 == 1) value = std::nextafter(value, 1e300);
        if (i % 3 == 2) value = std::bit_cast<double>(random()) ;
        if (i % 2) value = -value;
        // The condition is written as a negation so that NaN, which fails both comparisons, is
        // skipped along with infinities and values out of range.
        if (!(std::abs(value) >= 1e-4 && std::abs(value) < 1e15)) continue;
        ASSERT_EQ(formatNumber(value), numberTextByDefinition(value)) << std::hexfloat << value;
    }
}
