#include "pastecost.h"

#include "csvtablecost.h"

#include <QLocale>

#include <algorithm>

namespace zem {

namespace {

// Per cell: its string in the parsed block, its slot in the row list, the history's two
// buffers and the stored cell. Per character: the block's copy, the pool's, the history's two.
constexpr std::uint64_t kCellBytes = 256;
constexpr std::uint64_t kCharacterBytes = 8;

std::uint64_t cellCount(const QString &text)
{
    const auto *p = text.constData();
    const auto *end = p + text.size();
    const auto count = [&](char16_t c) { return static_cast<std::uint64_t>(std::count(p, end, QChar(c))); };
    // Every tab and line end starts a cell; CR LF counts once.
    return count(u'\t') + std::max(count(u'\n'), count(u'\r')) + 1;
}

} // namespace

std::uint64_t pasteCostBytes(const QString &text)
{
    return cellCount(text) * kCellBytes + static_cast<std::uint64_t>(text.size()) * kCharacterBytes;
}

QString pasteRefusal(const QString &text, std::uint64_t availableBytes)
{
    const std::uint64_t cost = pasteCostBytes(text);
    if (cost <= availableBytes) return {};
    const QLocale english(QLocale::English);
    return QStringLiteral("The clipboard holds %1 characters in %2 cells. Pasting them would take about %3 of memory, "
                          "but only %4 is free. Nothing was pasted.")
        .arg(english.toString(static_cast<qlonglong>(text.size())), english.toString(static_cast<qulonglong>(cellCount(text))),
             memorySizeText(cost), memorySizeText(availableBytes));
}

} // namespace zem
