/*
 * Gives the grid's column titles a context menu with a single Statistics item. A right-click on
 * the header records the column under the cursor and opens the menu there. Triggering the item
 * then reports that stored column through statisticsRequested.
 */
#include "headermenu.h"

#include "datagrid.h"
#include "memtable.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace zem {

HeaderMenu::HeaderMenu(DataGrid *grid) : QObject(grid), grid_(grid), menu_(new QMenu(grid))
{
    menu_->setObjectName(QStringLiteral("HeaderMenu"));
    actColumnStatistics = new QAction(QStringLiteral("Statistics\u2026"), this);
    actColumnStatistics->setObjectName(QStringLiteral("actColumnStatistics"));
    menu_->addAction(actColumnStatistics);
    connect(actColumnStatistics, &QAction::triggered, this, [this] {
        // column_ is whatever the last show stored; the check keeps a -1 from a click outside
        // every column from reaching the signal.
        if (column_ >= 0) emit statisticsRequested(column_);
    });
    QHeaderView *header = grid_->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &HeaderMenu::show);
}

void HeaderMenu::show(const QPoint &position)
{
    QHeaderView *header = grid_->horizontalHeader();
    column_ = header->logicalIndexAt(position);
    const MemTable *t = grid_->table();
    // No menu opens between or past the columns, or without an active table. column_ is still
    // overwritten, so a later trigger uses this click's column.
    if (column_ < 0 || !t || !t->Active()) return;
    menu_->exec(header->viewport()->mapToGlobal(position));
}

} // namespace zem
