#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace zem {

// A flat button of a bar over the grid (find, filter): a short text, its hint as tool tip
// and as the name a screen reader reads.
QToolButton *barButton(QWidget *parent, const char *name, const QString &text, const QString &hint);

} // namespace zem
