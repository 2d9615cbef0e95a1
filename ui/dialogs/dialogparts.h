#pragma once

#include <QRect>
#include <QSize>

#include <utility>

class QDialog;
class QPushButton;
class QWidget;

namespace zem {

// A dialog of fixed size with the form's font, as every dialog of the program is.
void setUpFixedDialog(QDialog &dialog, const char *objectName, QSize size, const char *fontFamily);

using OkCancelButtons = std::pair<QPushButton *, QPushButton *>; // OK, Cancel

// The OK button (the default, named okName) and the Cancel button (named cancelName),
// placed on parent; they accept (the dialog's own accept(), virtual) and reject it.
OkCancelButtons addOkCancelButtons(QDialog &dialog, QWidget *parent, const char *okName, const QRect &okRect,
                                   const char *cancelName, const QRect &cancelRect);

} // namespace zem
