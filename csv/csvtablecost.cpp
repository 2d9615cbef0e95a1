#include "csvtablecost.h"

#include "csvreader.h"

#include <QLocale>

namespace zem {

namespace {

// A column's field, definition, name and the name checks, measured on a table of a
// million columns.
constexpr std::uint64_t kColumnBytes = 600;

} // namespace

QString memorySizeText(std::uint64_t bytes)
{
    const QLocale english(QLocale::English);
    constexpr double kGB = 1024.0 * 1024.0 * 1024.0;
    if (bytes >= 100ull * 1024 * 1024) return english.toString(static_cast<double>(bytes) / kGB, 'f', 1) + QStringLiteral(" GB");
    return english.toString(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

std::uint64_t csvTableBytes(const CsvTable &csv)
{
    const std::uint64_t width = std::max<std::uint64_t>({csv.width, csv.columns.size(), csv.names.size()});
    return std::uint64_t{csv.rows} * width * kCsvCellBytes + width * kColumnBytes +
           std::max(static_cast<std::uint64_t>(csv.pool.size()), csv.textBytes);
}

std::uint64_t csvCellBudget(std::uint64_t availableBytes) { return std::max<std::uint64_t>(availableBytes / 4 / kCsvCellBytes, 1); }

bool csvTableNeedsConsent(const CsvTable &csv, std::uint64_t availableBytes)
{
    return csv.overBudget || csvTableBytes(csv) > availableBytes / 4;
}

QString csvTableConsentReason(const CsvTable &csv, std::uint64_t availableBytes)
{
    if (csvTableBytes(csv) > availableBytes / 4)
        return QStringLiteral("That is more than a quarter of the memory available (%1).").arg(memorySizeText(availableBytes));
    return QStringLiteral("Most of its cells are missing from the file's short lines and would be made empty.");
}

QString csvTableSizeText(const CsvTable &csv)
{
    const QLocale english(QLocale::English);
    const std::uint64_t width = std::max<std::uint64_t>({csv.width, csv.columns.size(), csv.names.size()});
    // The names line is a row of the grid too, so the shape is told as the file has it.
    const std::uint64_t rows = std::uint64_t{csv.rows} + (csv.names.empty() ? 0 : 1);
    return QStringLiteral("This file makes a table of %1 \u00D7 %2 cells, about %3.")
        .arg(english.toString(static_cast<qulonglong>(rows)), english.toString(static_cast<qulonglong>(width)), memorySizeText(csvTableBytes(csv)));
}

} // namespace zem
