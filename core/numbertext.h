#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace zem {

// Number text of the table file and of the whole program: the nearest value with at most
// 15 significant digits, a point as decimal separator, fixed notation from 0.0001 up to
// below 1E15 and "E" notation outside. Independent of the locale.
std::string formatNumber(double value);
QString formatNumberText(double value);

// The powers of ten a double holds exactly: dividing an exact whole number by one rounds
// correctly, which the number text's shortcuts both ways rest on.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The longest number text, and a buffer size that always holds it.
inline constexpr std::size_t kMaxNumberTextBytes = 40;
// Writes the number text into buf (kMaxNumberTextBytes long); returns its length.
std::size_t writeNumberText(char *buf, double value);

// Appends the number text to out without allocating a temporary.
void appendNumber(std::string &out, double value);

// Decimal notation with a point: optional sign, digits, optional fraction, optional
// exponent, nothing else. Empty optional when the text is not such a number or its value
// lies beyond the range of a double.
std::optional<double> parseDecimal(std::string_view text);
std::optional<double> parseDecimal(const QString &text);

} // namespace zem
