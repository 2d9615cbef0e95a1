#pragma once

#include <QRect>
#include <QSize>

#include <utility>
#include <vector>

class QDialog;
class QPushButton;
class QTableWidget;
class QWidget;

namespace zem {

// A dialog of fixed size with the form's font, as every dialog of the program is.
void setUpFixedDialog(QDialog &dialog, const char *objectName, QSize size, const char *fontFamily);

// The column list of the two column dialogs: a grid of texts without row numbers, rows 18
// pixels high, columns that can be widened, Tab moving between cells.
QTableWidget *addColumnGrid(QWidget *parent, int columns, const QRect &geometry);

// Widens each column to its heading and to what must show in it (needed, by column; 0 for
// nothing more), taking the room from columns wider than they need while the grid has no
// more to give, so no heading or list is cut off.
void fitColumns(QTableWidget *grid, const std::vector<int> &needed = {});

using OkCancelButtons = std::pair<QPushButton *, QPushButton *>; // OK, Cancel

// The OK button (the default, named okName) and the Cancel button (named cancelName),
// placed on parent; they accept (the dialog's own accept(), virtual) and reject it.
OkCancelButtons addOkCancelButtons(QDialog &dialog, QWidget *parent, const char *okName, const QRect &okRect,
                                   const char *cancelName, const QRect &cancelRect);

} // namespace zem
