/*
 * Picks the text for a number in a cell that shows only what fits allows. It tries the number text
 * first. Then, for finite numbers of 1 or more without an exponent, it tries that text rounded to
 * fewer decimals, and then scientific forms from 14 decimals down. It gives "###" when none fit,
 * and skips any candidate equal to the one tried just before it.
 */
#include "numberfit.h"

#include "numbertext.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zem {

namespace {

// Drops the zeros a fixed precision leaves at the end of a fraction, and a bare point.
std::string_view withoutTrailingZeros(std::string_view text)
{
    // Text without a point keeps its zeros: "100" stays, "2.500" becomes "2.5" and "2.000" becomes
    // "2".
    if (text.find('.') == std::string_view::npos) return text;
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
    return text;
}

QString fixedForm(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(withoutTrailingZeros(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer))));
}

// The number text's scientific notation: 1.5E20, 1E-5 (no "+", no leading zeros).
QString scientificForm(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    // Reading the exponent as an int drops its "+" and leading zeros: 1e-05 becomes 1E-5.
    const int exponent = std::stoi(std::string(text.substr(e + 1)));
    return QString::fromLatin1(withoutTrailingZeros(text.substr(0, e))) + u'E' + QString::number(exponent);
}

} // namespace

QString fitNumberText(double value, const std::function<bool(const QString &)> &fits)
{
    const QString whole = formatNumberText(value);
    if (fits(whole)) return whole;
    QString tried = whole;
    const auto fitting = [&](const QString &candidate) {
        // Example: 2.5001 gives "2.5" at 3 decimals and again at 2, and fits sees it once.
        if (candidate == tried) return false;
        tried = candidate;
        return fits(candidate);
    };
    if (std::isfinite(value) && std::abs(value) >= 1 && !whole.contains(u'E')) {
        if (const qsizetype point = whole.indexOf(u'.'); point >= 0) {
            // Starts one decimal below the number text's own. Example: 1234.5678 tries 1234.568,
            // 1234.57, 1234.6, then 1235.
            for (int decimals = static_cast<int>(whole.size() - point - 2); decimals >= 0; --decimals)
                if (const QString rounded = fixedForm(value, decimals); fitting(rounded)) return rounded;
        }
    }
    if (std::isfinite(value) && value != 0) {
        for (int decimals = 14; decimals >= 0; --decimals)
            if (const QString rounded = scientificForm(value, decimals); fitting(rounded)) return rounded;
    }
    return QStringLiteral("###");
}

} // namespace zem
