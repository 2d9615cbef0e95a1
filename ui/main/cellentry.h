#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QWidget;

namespace zem {

// A cell's line editor takes only what its cell can store. A text column's editor stops
// at the column's size and says so in a tooltip ("at most K characters"); a number, truth
// or whole-number cell's editor is asked before it is left whether its text can be stored.

// Sets the editor up for the cell at index.
void prepareCellEditor(QLineEdit *line, const QModelIndex &index);

// Why the editor's typed text cannot be stored in its cell (the message for the user),
// empty when it can or when nothing was typed.
QString cellEditorRefusal(const QWidget *editor);

// Keys that store a cell editor's text and leave it: Enter, Tab, Shift+Tab and the keys
// that move between records.
bool leavesCellEditor(const QKeyEvent &event);

} // namespace zem
