#pragma once

#include <QObject>

class QAbstractItemView;

namespace zem {

// Tab walks a grid's cells, so it never leaves the grid. Ctrl+Tab and Ctrl+Shift+Tab do:
// to the next or previous control of the window, as in spreadsheet programs.
class CtrlTabLeaves : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the view (and is owned by it).
    static void install(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace zem
