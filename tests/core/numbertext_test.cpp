#include "numbertext.h"

#include <gtest/gtest.h>

#include <cmath>

using zem::formatNumber;
using zem::parseDecimal;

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

TEST(NumberText, EveryFormattedNumberReadsBackToTheSameText)
{
    for (double v : {0.1, 1.0 / 7.0, 123.456, -9.99e-9, 6.02214076e23, 42.0}) {
        const auto back = parseDecimal(std::string_view(formatNumber(v)));
        ASSERT_TRUE(back);
        EXPECT_EQ(formatNumber(*back), formatNumber(v));
    }
}
