#pragma once

#include <QString>

#include <cstdint>

namespace zem {

// What pasting the text would take in memory, about: its cells as strings, the table's
// copy and the record history's before and after of each written cell.
std::uint64_t pasteCostBytes(const QString &text);

// Why the text is not pasted, or empty when it fits in the memory still available.
QString pasteRefusal(const QString &text, std::uint64_t availableBytes);

} // namespace zem
