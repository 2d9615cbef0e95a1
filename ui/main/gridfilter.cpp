/*
 * Adds filter and go-to-record actions to the grid and to the commands' context menu, and drives a
 * FilterBar whose requests come back as apply and clear. Applying builds a RecordFilter from a
 * spec, selects the matching rows under a cancellable progress, then hands the filter to the model
 * and has the table show only those rows; clearing shows all rows again. The bar's column list and
 * record count follow the table through follow and showCount, and the actions' enabled states are
 * refreshed whenever GridCommands reports statesUpdated.
 */
#include "gridfilter.h"

#include "commandguard.h"
#include "datagrid.h"
#include "datasource.h"
#include "fieldtext.h"
#include "filterbar.h"
#include "gotorecord.h"
#include "gridcommands.h"
#include "memtable.h"
#include "prompter.h"
#include "recordfilter.h"
#include "recordposition.h"
#include "tablemodel.h"
#include "taskprogress.h"
#include "zemerror.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace zem {

GridFilter::GridFilter(DataGrid *grid) : QObject(grid), grid_(grid), bar_(new FilterBar)
{
    // Each action is added to the grid with a widget-with-children context, so its key acts while
    // the grid or one of its children, such as a cell editor, has the focus.
    const auto make = [this](const char *name, const QString &text, const QKeySequence &key) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid_->addAction(action);
        return action;
    };
    actFilter = make("actFilter", QStringLiteral("Filter\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    actFilterByValue = make("actFilterByValue", QStringLiteral("Filter by this value"), {});
    actFilterExcludeValue = make("actFilterExcludeValue", QStringLiteral("Exclude this value"), {});
    actClearFilter = make("actClearFilter", QStringLiteral("Clear filter"), {});
    actGoToRecord = make("actGoToRecord", QStringLiteral("Go to record\u2026"), QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(actFilter, &QAction::triggered, this, &GridFilter::toggleBar);
    connect(actFilterByValue, &QAction::triggered, this, [this] { filterByValue(false); });
    connect(actFilterExcludeValue, &QAction::triggered, this, [this] { filterByValue(true); });
    connect(actClearFilter, &QAction::triggered, this, &GridFilter::clear);
    connect(actGoToRecord, &QAction::triggered, this, &GridFilter::goToRecord);
    QMenu *menu = grid_->commands()->contextMenu();
    menu->addSeparator();
    for (QAction *a : {actFilter, actFilterByValue, actFilterExcludeValue, actClearFilter}) menu->addAction(a);
    menu->addSeparator();
    menu->addAction(actGoToRecord);
    connect(grid_->commands(), &GridCommands::statesUpdated, this, &GridFilter::updateStates);
    // The bar's own key to close it, where its fields have the focus.
    bar_->addAction(actFilter);
    connect(bar_, &FilterBar::applyRequested, this, [this] { apply(); });
    connect(bar_, &FilterBar::clearRequested, this, &GridFilter::clear);
    connect(bar_, &FilterBar::closed, grid_, [this] { grid_->setFocus(); });
}

bool GridFilter::run(const std::function<void()> &action)
{
    // Any error raised inside the action is passed on as errorRaised instead of escaping to the
    // caller.
    return runReporting(action, [this](const QString &message) { emit errorRaised(message); });
}

void GridFilter::follow()
{
    // The bar gets a new column list only when the table's fields differ from what it already
    // holds.
    const MemTable *t = grid_->table();
    std::vector<FilterBar::Column> columns;
    for (int f = 0; t && f < t->FieldCount(); ++f) columns.push_back({t->Fields(f).FieldName(), t->Fields(f).DataType()});
    if (columns != bar_->columns()) bar_->setColumns(columns);
    // With no table, or one that is not filtered, the kept filter is dropped so the model does not
    // go on using a stale one.
    if (!t || !t->Filtered()) setFilter(nullptr);
    showCount();
}

void GridFilter::setFilter(std::shared_ptr<const RecordFilter> filter)
{
    filter_ = std::move(filter);
    // The model receives the same shared filter object that is kept here.
    if (TableModel *model = grid_->tableModel()) model->setFilter(filter_);
}

void GridFilter::showCount()
{
    const MemTable *t = grid_->table();
    if (!t || !t->Active()) {
        bar_->setCount({});
        return;
    }
    // Filtered, this reads for example "12 of 500 records": the visible count, then the total.
    const QString total = RecordPosition::countText(t->TotalRecordCount());
    bar_->setCount(t->Filtered() ? QStringLiteral("%1 of %2 records").arg(RecordPosition::countText(t->RecordCount()), total)
                                 : QStringLiteral("%1 records").arg(total));
}

void GridFilter::toggleBar()
{
    if (bar_->isVisible()) {
        bar_->hide();
        grid_->setFocus();
        return;
    }
    // The columns and count are refreshed before the bar opens on the current column.
    follow();
    bar_->open(grid_->currentIndex().column());
}

bool GridFilter::apply() { return apply(bar_->spec()); }

bool GridFilter::apply(const FilterSpec &spec)
{
    MemTable *t = grid_->table();
    if (!t || !t->Active()) return false;
    // A spec without conditions clears the filter and counts as applied.
    if (spec.conditions.empty()) {
        clear();
        return true;
    }
    bool done = false;
    run([&] {
        // The open editor is committed and the table put in browse mode before the rows are
        // selected.
        grid_->commitOpenEditor();
        t->CheckBrowseMode();
        auto filter = std::make_shared<const RecordFilter>(*t, spec);
        std::vector<std::uint32_t> chosen;
        try {
            TaskProgress progress(grid_, "FilterProgress", QStringLiteral("Filtering ..."), true);
            chosen = filter->select(*t, progress.reporter());
        } catch (const TaskCancelled &) {
            // Cancelling the progress leaves the previous filter and visible rows as they were,
            // and apply returns false.
            return;
        }
        setFilter(std::move(filter));
        t->ShowOnly(std::move(chosen));
        done = true;
    });
    // The bar is given the spec only when it differs, so a spec built elsewhere (filterByValue)
    // shows up in the bar.
    if (done && bar_->spec() != spec) bar_->setSpec(spec);
    showCount();
    return done;
}

void GridFilter::clear()
{
    MemTable *t = grid_->table();
    run([&] {
        grid_->commitOpenEditor();
        if (t && t->Active()) t->ShowAll();
        setFilter(nullptr);
    });
    // Only the conditions are removed; the bar keeps its any-of and match-case settings.
    FilterSpec empty;
    empty.anyOf = bar_->spec().anyOf;
    empty.matchCase = bar_->spec().matchCase;
    bar_->setSpec(empty);
    showCount();
}

void GridFilter::filterByValue(bool exclude)
{
    MemTable *t = grid_->table();
    // The block's left column is clamped into the field range, and its rows to the view's rows.
    if (!t || !t->Active() || t->FieldCount() == 0 || !grid_->currentIndex().isValid()) return;
    const CellRange range = grid_->commands()->selectedRange();
    const Field &field = t->Fields(std::clamp(range.left, 0, t->FieldCount() - 1));
    // The distinct values of the block's first column, in the order they stand.
    std::vector<FilterCondition> conditions;
    const int last = std::min(range.bottom, t->ViewRowCount() - 1);
    for (int row = std::max(range.top, 0); row <= last; ++row) {
        const RowRef ref = t->rowAt(row);
        FilterCondition c{field.FieldName(), FilterOperator::IsNull, {}, {}};
        if (field.isNull(ref)) {
            c.op = exclude ? FilterOperator::IsNotNull : FilterOperator::IsNull;
        } else if (field.DataType() == FieldType::ftBoolean) {
            const bool truth = field.value(ref).truth;
            if (exclude) c.op = truth ? FilterOperator::IsNotTrue : FilterOperator::IsNotFalse;
            else c.op = truth ? FilterOperator::IsTrue : FilterOperator::IsFalse;
        } else if (field.DataType() == FieldType::ftWideString) {
            c.op = exclude ? FilterOperator::NotEquals : FilterOperator::Equals;
            c.value = field.string(ref);
        } else {
            c.op = exclude ? FilterOperator::NumberNotEqual : FilterOperator::NumberEqual;
            c.value = FieldGetText(field, ref);
        }
        if (std::find(conditions.begin(), conditions.end(), c) == conditions.end()) conditions.push_back(c);
        // After the 1001st distinct value the scan stops and only those values are used.
        if (conditions.size() > 1000) break; // a filter of more values than anyone reads
    }
    // Without an applied filter the bar's settings are kept but its unapplied conditions are
    // dropped.
    FilterSpec spec = filter_ ? filter_->spec() : bar_->spec();
    if (!filter_) spec.conditions.clear();
    // The value is a condition more, under "all of"; several values to keep are "any of" one.
    const bool alone = !exclude && conditions.size() > 1;
    if (alone || (spec.anyOf && spec.conditions.size() > 1)) spec.conditions.clear();
    spec.anyOf = alone;
    spec.conditions.insert(spec.conditions.end(), conditions.begin(), conditions.end());
    apply(spec);
}

void GridFilter::goToRecord()
{
    MemTable *t = grid_->table();
    Prompter *prompter = grid_->prompter();
    if (!t || !t->Active() || !prompter || t->RecordCount() == 0) return;
    run([&] {
        grid_->commitOpenEditor();
        t->CheckBrowseMode();
        // RecNo is zero-based and may be negative, so the dialog opens on at least record 1 out of
        // RecordCount.
        GoToRecordDialog dialog(grid_, std::max(t->RecNo(), 0) + 1, t->RecordCount());
        // A cancelled dialog or a number of 0 leaves the position unchanged; otherwise the
        // one-based number is turned back into a zero-based move.
        if (prompter->execDialog(dialog) != QDialog::Accepted || dialog.number() == 0) return;
        t->MoveTo(dialog.number() - 1);
        grid_->showCurrentRecord();
    });
}

void GridFilter::updateStates()
{
    const MemTable *t = grid_->table();
    const bool active = t && t->Active() && t->FieldCount() > 0;
    // Filtering by a value needs a current cell and at least one visible row.
    const bool cell = active && grid_->currentIndex().isValid() && t->ViewRowCount() > 0;
    actFilter->setEnabled(active);
    actFilterByValue->setEnabled(cell);
    actFilterExcludeValue->setEnabled(cell);
    actClearFilter->setEnabled(active && t->Filtered());
    actGoToRecord->setEnabled(active && t->RecordCount() > 0);
}

} // namespace zem
