#pragma once

#include <QStringList>

namespace zem::tool {

// zemtool stats FILE [--column NAME ...] [--encoding utf8|ansi]: the figures of the
// statistics panel for every column, or for the named ones. Returns the exit code.
int runStats(const QStringList &args);

} // namespace zem::tool
