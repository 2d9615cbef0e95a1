#include "datagrid.h"

#include "commandguard.h"
#include "datasource.h"
#include "focusleave.h"
#include "headerarrowstyle.h"
#include "gridcommands.h"
#include "gridfilter.h"
#include "griddelegate.h"
#include "gridkeys.h"
#include "memtable.h"
#include "prompter.h"
#include "recordhistory.h"
#include "tablemodel.h"
#include "zemerror.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>

#include <utility>
#include <algorithm>

namespace zem {

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), delegate_(new GridDelegate(this)), commands_(new GridCommands(this))
{
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    // Uniform, fixed row heights keep a million rows cheap: nothing is measured per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::moveField);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // A click on a title sorts. The view would also select the column, which moves the
    // current cell (and so the record cursor) to the row at the top of the viewport.
    disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    connect(delegate_, &GridDelegate::ellipsisClicked, this, &DataGrid::editButtonClicked);
    connect(delegate_, &GridDelegate::valueRefused, this, [this](const QString &message) {
        if (prompter_) prompter_->message(this, Prompter::Icon::Information, applicationTitle(), message, QMessageBox::Ok);
    });
    connect(commands_, &GridCommands::errorRaised, this, &DataGrid::errorRaised);
    filter_ = new GridFilter(this);
    connect(filter_, &GridFilter::errorRaised, this, &DataGrid::errorRaised);
    CtrlTabLeaves::install(this);
    auto *arrows = new HeaderArrowStyle(QApplication::style()->name());
    arrows->setParent(horizontalHeader());
    horizontalHeader()->setStyle(arrows);
}

MemTable *DataGrid::table() const { return model_ ? model_->table() : nullptr; }

int DataGrid::FieldCount() const { return model_ ? model_->columnCount() : 0; }

Field *DataGrid::SelectedField() const
{
    return model_ ? model_->field(currentIndex().column()) : nullptr;
}

void DataGrid::SetDataSource(DataSource *source)
{
    if (source == source_) return;
    TableModel *old = model_;
    source_ = source;
    model_ = source ? new TableModel(source, this) : nullptr;
    if (model_) {
        connect(model_, &TableModel::errorRaised, this, &DataGrid::errorRaised);
        connect(source, &DataSource::currentChanged, this, &DataGrid::followTable);
        connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::followTable);
        connect(model_, &QAbstractItemModel::rowsInserted, this, &DataGrid::followTable);
        connect(model_, &QAbstractItemModel::rowsRemoved, this, &DataGrid::followTable);
        connect(model_, &QAbstractItemModel::rowsMoved, this, &DataGrid::followTable);
        for (auto signal : {&DataSource::dataSetChanged, &DataSource::fieldsChanged, &DataSource::filterChanged, &DataSource::recordsReset})
            connect(source, signal, filter_, &GridFilter::follow);
        for (auto signal : {&DataSource::recordInserted, &DataSource::recordRemoved}) connect(source, signal, filter_, &GridFilter::follow);
    }
    setModel(model_);
    if (old) {
        disconnect(old->source(), nullptr, this, nullptr);
        delete old;
    }
    followTable();
    filter_->follow();
}

void DataGrid::setEllipsis(const Field *field, bool on)
{
    if (model_) model_->setEllipsis(field, on);
}

bool DataGrid::hasEllipsis(int column) const { return model_ && model_->hasEllipsis(column); }

bool DataGrid::run(const std::function<void()> &action)
{
    return runReporting(action, [this](const QString &message) { emit errorRaised(message); });
}

bool DataGrid::focusNextPrevChild(bool next)
{
    // Hiding the grid hands the focus on through here, and the view would answer with a Tab
    // of its own: the cursor would walk on (past the last record, appending one) while
    // saving hides the grid. The focus stays, so it is back when the grid shows again.
    if (!isVisible()) return true;
    return QTableView::focusNextPrevChild(next);
}

void DataGrid::followTable()
{
    const MemTable *t = table();
    if (!t || !t->Active() || t->RecNo() < 0 || model_->columnCount() == 0) return;
    const int column = std::max(0, currentIndex().column());
    const QModelIndex wanted = model_->index(t->RecNo(), std::min(column, model_->columnCount() - 1));
    if (wanted == currentIndex()) return;
    following_ = true;
    setCurrentIndex(wanted);
    following_ = false;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    viewport()->update(visualRect(previous));
    MemTable *t = table();
    // While the table changes, the view moves its current index on its own (off a row being
    // removed, say); the table's record is followed once the change is done.
    if (following_ || !t || model_->changing() || !t->Active() || !current.isValid() || current.row() == t->RecNo()) return;
    if (!run([&] { t->MoveToViewRow(current.row()); })) followTable();
}

void DataGrid::appendPastTheEnd(MemTable *t)
{
    if (!(t->State() == DataSetState::dsInsert && !t->Modified())) run([t] { t->Append(); });
}

// Tab walks the cells record by record: from the last cell to the first cell of the next
// record (past the last record a new one, as Down does); Shift+Tab walks back and stops at
// the first cell of the first record. The view's own move would wrap around the grid.
QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    MemTable *t = table();
    const QModelIndex current = currentIndex();
    // Ctrl+Home and Ctrl+End go to the first and the last record, in the same column.
    if (t && t->Active() && current.isValid() && (action == MoveHome || action == MoveEnd) && modifiers.testFlag(Qt::ControlModifier))
        return model_->index(action == MoveHome ? 0 : model_->rowCount() - 1, current.column());
    if (!t || !t->Active() || !current.isValid() || (action != MoveNext && action != MovePrevious))
        return QTableView::moveCursor(action, modifiers);
    const int lastColumn = model_->columnCount() - 1;
    if (action == MovePrevious) {
        if (current.column() > 0) return current.siblingAtColumn(current.column() - 1);
        return current.row() > 0 ? model_->index(current.row() - 1, lastColumn) : current;
    }
    if (current.column() < lastColumn) return current.siblingAtColumn(current.column() + 1);
    if (current.row() < model_->rowCount() - 1) return model_->index(current.row() + 1, 0);
    const int rows = model_->rowCount();
    appendPastTheEnd(t);
    return model_->rowCount() > rows ? model_->index(t->RecNo(), 0) : current;
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    // A click elsewhere does not take away a cell editor's text that its cell cannot store.
    refusedPress_ = state() == QAbstractItemView::EditingState && delegate_->keepRefusedEditor();
    if (!refusedPress_) QTableView::mousePressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (!std::exchange(refusedPress_, false)) QTableView::mouseReleaseEvent(event);
}

void DataGrid::deleteRecord()
{
    MemTable *t = table();
    if (!t || !t->Active()) return;
    if (t->State() != DataSetState::dsInsert && selectedRecordRows().size() > 1) {
        deleteSelectedRecords();
        return;
    }
    if (t->ViewRowCount() > 0 && (!prompter_ || askDeleteRecord(*prompter_, this))) run([t] { t->Delete(); });
}

std::vector<int> DataGrid::selectedRecordRows() const
{
    std::vector<int> rows;
    const MemTable *t = table();
    if (!t || !selectionModel()) return rows;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom() && row < t->RecordCount(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void DataGrid::deleteSelectedRecords()
{
    MemTable *t = table();
    const auto count = static_cast<int>(selectedRecordRows().size());
    if (prompter_ && !askDeleteRecords(*prompter_, this, count)) return;
    RecordHistory *history = commands_->history();
    if (history) history->beginGroup(QStringLiteral("Delete records"));
    run([&] {
        // Posting an edit may move its row in a sorted view; the selection moves with it.
        t->CheckBrowseMode();
        const std::vector<int> rows = selectedRecordRows();
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            t->MoveTo(*row);
            t->Delete();
        }
    });
    if (history) history->endGroup();
    showCurrentRecord();
}

void DataGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState) return;
    for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataGrid::showCurrentRecord()
{
    const MemTable *t = table();
    if (!t || !t->Active() || !model_ || model_->columnCount() == 0) return;
    if (t->RecNo() >= 0 && t->RecNo() < model_->rowCount()) {
        const QModelIndex current = model_->index(t->RecNo(), std::clamp(currentIndex().column(), 0, model_->columnCount() - 1));
        following_ = true;
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        following_ = false;
        scrollTo(current);
    } else {
        clearSelection();
    }
    if (isVisible()) setFocus(Qt::OtherFocusReason);
}

bool DataGrid::startsRecordInEmptyTable(QKeyEvent *event)
{
    // An empty table has no cell to type into: typed text starts a new record, as Down and
    // Insert do, and becomes its first cell's text.
    MemTable *t = table();
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (!t || t->ViewRowCount() > 0 || model_->columnCount() == 0 || modifiers != Qt::NoModifier) return false;
    if (event->text().isEmpty() || !event->text().at(0).isPrint()) return false;
    if (!run([t] { t->Append(); }) || model_->rowCount() == 0) return true;
    setCurrentIndex(model_->index(0, std::max(0, currentIndex().column())));
    return false; // the view goes on to open the cell's editor with the typed text
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event);
    MemTable *t = table();
    if (!t || !t->Active()) return QTableView::keyPressEvent(event);
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool editing = t->State() == DataSetState::dsEdit || t->State() == DataSetState::dsInsert;
    if (startsRecordInEmptyTable(event)) return;
    switch (event->key()) {
    case Qt::Key_Down:
        if (modifiers == Qt::NoModifier && currentIndex().row() >= model_->rowCount() - 1) {
            appendPastTheEnd(t);
            return;
        }
        break;
    case Qt::Key_Insert:
        if (modifiers == Qt::NoModifier) { run([t] { t->Insert(); }); return; }
        break;
    case Qt::Key_Delete:
        if (modifiers == Qt::ControlModifier) { deleteRecord(); return; }
        break;
    case Qt::Key_Escape:
        if (editing && state() != QAbstractItemView::EditingState) { run([t] { t->Cancel(); }); return; }
        break;
    default: break;
    }
    QTableView::keyPressEvent(event);
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(watched);
    if (!editor || event->type() != QEvent::KeyPress || editor->parentWidget() != viewport())
        return QTableView::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl+0 in a cell's editor makes the cell null, as it does on the grid: the typed
    // text is dropped first, so it cannot overwrite the null again.
    if (isNullCellKey(*key)) {
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        setFocus();
        emit keyDown(key);
        return true;
    }
    // Keys that move between records or change them act on the grid, after what was typed
    // has been stored.
    if (isRecordKey(*key)) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        setFocus();
        keyPressEvent(key);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void DataGrid::moveField(int, int oldVisual, int newVisual)
{
    if (movingSection_) return;
    MemTable *t = table();
    if (!t) return;
    movingSection_ = true;
    QHeaderView *header = horizontalHeader();
    // Columns stand in field order, so a column's logical index is its field's position.
    std::vector<int> widths;
    for (int c = 0; c < header->count(); ++c) widths.push_back(header->sectionSize(c));
    // The header keeps columns in field order: undo its own move, then move the field.
    header->moveSection(newVisual, oldVisual);
    const int moved = widths[static_cast<std::size_t>(oldVisual)];
    widths.erase(widths.begin() + oldVisual);
    widths.insert(widths.begin() + newVisual, moved);
    const int row = currentIndex().row();
    run([&] { t->MoveField(oldVisual, newVisual); });
    header->setUpdatesEnabled(false); // one repaint, not one a column
    for (int c = 0; c < header->count() && c < static_cast<int>(widths.size()); ++c) setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    header->setUpdatesEnabled(true);
    if (row >= 0) setCurrentIndex(model_->index(row, newVisual));
    movingSection_ = false;
}

void DataGrid::editButtonClicked(QWidget *editor)
{
    if (editor) {
        // What was typed belongs to the field before the long-text editor reads it.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    emit editButtonClick();
}

} // namespace zem
