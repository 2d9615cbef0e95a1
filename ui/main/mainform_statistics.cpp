// The statistics of a column, opened from the context menu of its title, and how they
// meet the filter.
#include "mainform.h"

#include "datagrid.h"
#include "gridfilter.h"
#include "headermenu.h"
#include "memtable.h"
#include "recordposition.h"
#include "recordfilter.h"
#include "statisticspanel.h"

#include <QStringList>

namespace zem {

// The header menu is built on the grid. Each request is routed through runCommand: showing a
// column's statistics, and filtering by a value activated in the panel.
void TMainForm::setUpStatistics()
{
    headerMenu = new HeaderMenu(dbgZEM);
    connect(headerMenu, &HeaderMenu::statisticsRequested, this,
            [this](int column) { runCommand([this, column] { statisticsPanel->showColumn(column); }); });
    connect(statisticsPanel, &StatisticsPanel::valueActivated, this, [this](int column, const QString &value) {
        runCommand([this, column, value] { filterByStatisticsValue(column, value); });
    });
    // An open panel follows the column whose title is clicked.
    connect(dbgZEM, &DataGrid::titleClicked, this, [this](int column) {
        // A closed panel is not opened by a title click; only a visible one follows the click.
        if (statisticsPanel->isVisible()) runCommand([this, column] { statisticsPanel->showColumn(column); });
    });
}

void TMainForm::showStatisticsFilter()
{
    const MemTable *table = dbgZEM->table();
    const RecordFilter *filter = dbgZEM->filter()->filter();
    // The note is cleared when the grid's table is unfiltered or has no filter object.
    if (!table || !table->Filtered() || !filter) {
        statisticsPanel->setFilterNote({});
        return;
    }
    QStringList conditions;
    // Each condition reads as its column, its operator's text, and then as many quoted values as
    // valueCount gives for that operator: none, one, or two joined by "and".
    for (const FilterCondition &c : filter->spec().conditions) {
        QString text = c.column + u' ' + operatorText(c.op);
        if (valueCount(c.op) > 0) text += QStringLiteral(" \"%1\"").arg(c.value);
        if (valueCount(c.op) > 1) text += QStringLiteral(" and \"%1\"").arg(c.value2);
        conditions << text;
    }
    // Conditions are joined by "or" when any one of them may match, otherwise by "and". An empty
    // list reads as "the filter".
    const QString joined = conditions.join(filter->spec().anyOf ? QStringLiteral(" or ") : QStringLiteral(" and "));
    statisticsPanel->setFilterNote(QStringLiteral("%1 of %2 records pass %3")
                                       .arg(RecordPosition::countText(table->RecordCount()),
                                            RecordPosition::countText(table->TotalRecordCount()))
                                       .arg(joined.isEmpty() ? QStringLiteral("the filter") : joined));
}

void TMainForm::filterByStatisticsValue(int column, const QString &value)
{
    const MemTable *table = dbgZEM->table();
    if (!table || !table->Active() || column < 0 || column >= table->FieldCount()) return;
    const Field &field = table->Fields(column);
    // Text columns use Equals. Boolean columns become IsTrue when the value is "true" and IsFalse
    // otherwise. Integer and float columns compare as numbers with NumberEqual.
    FilterCondition condition{field.FieldName(), FilterOperator::Equals, value, {}};
    switch (field.DataType()) {
    case FieldType::ftBoolean: condition = {field.FieldName(), value == u"true" ? FilterOperator::IsTrue : FilterOperator::IsFalse, {}, {}}; break;
    case FieldType::ftFloat:
    case FieldType::ftInteger: condition.op = FilterOperator::NumberEqual; break;
    default: break;
    }
    // The panel describes the records shown: the value narrows them further.
    const RecordFilter *current = table->Filtered() ? dbgZEM->filter()->filter() : nullptr;
    FilterSpec spec = current ? current->spec() : FilterSpec{};
    // Appending an and-condition to "A or B" would change it into "A and B and value", so an
    // or-filter with several conditions is replaced. A single condition is kept and combined with
    // and.
    if (spec.anyOf && spec.conditions.size() > 1) spec.conditions.clear();
    spec.anyOf = false;
    // Exactly the value counted, letter case included, unless conditions kept say otherwise.
    if (!current) spec.matchCase = true;
    spec.conditions.push_back(condition);
    dbgZEM->filter()->apply(spec);
}

} // namespace zem
