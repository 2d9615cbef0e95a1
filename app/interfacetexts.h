#pragma once

#include <QStringList>

namespace zem {

struct ApplicationWindows;

// Lays the English interface over the forms' own German texts, in the order of the
// windows: main window, restructure dialog, new-table dialog, export dialog, text editor.
// Returns the entries that found no object or property, "window/object property" each:
// empty when every text landed.
QStringList applyInterfaceTexts(const ApplicationWindows &windows);

} // namespace zem
