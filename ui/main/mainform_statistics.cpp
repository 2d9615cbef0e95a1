// The statistics of a column, opened from the context menu of its title.
#include "mainform.h"

#include "datagrid.h"
#include "findreplace.h"
#include "gridcommands.h"
#include "headermenu.h"
#include "statisticspanel.h"

namespace zem {

void TMainForm::setUpStatistics()
{
    headerMenu = new HeaderMenu(dbgZEM);
    connect(headerMenu, &HeaderMenu::statisticsRequested, this,
            [this](int column) { runCommand([this, column] { statisticsPanel->showColumn(column); }); });
    // A double-clicked value is found in its column; a filter by the value can take this over.
    connect(statisticsPanel, &StatisticsPanel::valueActivated, this, [this](int column, const QString &value) {
        runCommand([this, column, value] { dbgZEM->commands()->findReplace()->findValue(column, value); });
    });
    // An open panel follows the column whose title is clicked.
    connect(dbgZEM, &DataGrid::titleClicked, this, [this](int column) {
        if (statisticsPanel->isVisible()) runCommand([this, column] { statisticsPanel->showColumn(column); });
    });
}

} // namespace zem
