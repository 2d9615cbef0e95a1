#pragma once

#include <QStringView>

class QKeyEvent;

namespace zem {

// Ctrl with the main keyboard's 0 key, the grid's key for making a cell null. Decided by
// the physical key where the platform tells it, so layouts whose key there types another
// character without Shift (French: à) work too; Ctrl+Shift and the keypad's 0 do not count.
bool isNullCellKey(const QKeyEvent &event);
bool isNullCellKey(const QKeyEvent &event, QStringView platformName);

// Keys that move between records or change them: in a cell's editor they store what was
// typed, then act on the grid.
bool isRecordKey(const QKeyEvent &event);

} // namespace zem
