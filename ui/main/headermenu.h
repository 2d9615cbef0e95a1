#pragma once

#include <QObject>

class QAction;
class QMenu;
class QPoint;

namespace zem {

class DataGrid;

// The context menu of the grid's column titles.
class HeaderMenu : public QObject
{
    Q_OBJECT

public:
    explicit HeaderMenu(DataGrid *grid);

    QMenu *menu() const { return menu_; }
    QAction *actColumnStatistics;

signals:
    void statisticsRequested(int column);

private:
    void show(const QPoint &position);

    DataGrid *grid_;
    QMenu *menu_;
    int column_ = -1;
};

} // namespace zem
