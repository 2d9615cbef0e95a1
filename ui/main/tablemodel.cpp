/*
 * Exposes a DataSource's MemTable to Qt views as a flat table: view rows are rows and fields are
 * columns. The constructor turns the source's about-to and done signal pairs into model resets,
 * row inserts and row removals. Each pair is wrapped in beginChange and endChange, so
 * updateCurrentHeader can hold back the record indicator until no change is open. data and
 * headerData read cells, alignment, kind and the indicator from the table. setData edits through
 * the source. setFilter and failsFilter mark the columns a filter uses and the rows that no longer
 * pass it.
 */
#include "tablemodel.h"

#include "commandguard.h"
#include "datasource.h"
#include "fieldtext.h"
#include "memtable.h"
#include "recordfilter.h"
#include "zemerror.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace zem {

TableModel::TableModel(DataSource *source, QObject *parent) : QAbstractTableModel(parent), source_(source)
{
    // The three reset pairs share these lambdas; each about-to signal must be followed by its done
    // signal, or the model stays inside a reset and changing_ stays raised.
    const auto beginReset = [this] { beginChange(); beginResetModel(); };
    const auto endReset = [this] { endResetModel(); endChange(); };
    connect(source, &DataSource::dataSetAboutToChange, this, beginReset);
    connect(source, &DataSource::dataSetChanged, this, endReset);
    connect(source, &DataSource::recordsAboutToBeReset, this, beginReset);
    connect(source, &DataSource::recordsReset, this, endReset);
    connect(source, &DataSource::fieldsAboutToChange, this, beginReset);
    connect(source, &DataSource::fieldsChanged, this, endReset);
    connect(source, &DataSource::recordAboutToBeInserted, this, [this](int position) {
        beginChange();
        // One row, at the record's view position.
        beginInsertRows({}, position, position);
    });
    connect(source, &DataSource::recordInserted, this, [this] { endInsertRows(); endChange(); });
    connect(source, &DataSource::recordAboutToBeRemoved, this, [this](int position) {
        beginChange();
        beginRemoveRows({}, position, position);
    });
    connect(source, &DataSource::recordRemoved, this, [this] { endRemoveRows(); endChange(); });
    // A record moving to its sorted place shifts the rows between by one: those rows show
    // other data, which views take as a change of data. A move of rows would cost the
    // header a walk over every row, tens of milliseconds on ten million.
    connect(source, &DataSource::recordAboutToBeMoved, this, [this](int from, int to) {
        // The positions are kept until recordMoved, which carries none of its own.
        movedFrom_ = from;
        movedTo_ = to;
    });
    connect(source, &DataSource::recordMoved, this, [this] {
        const int first = std::min(movedFrom_, movedTo_);
        const int last = std::max(movedFrom_, movedTo_);
        // Positions left at -1, or past the rows, emit nothing.
        if (first < 0 || last >= rowCount()) return;
        // A move from row 7 to row 3 marks rows 3 to 7 in every column as changed.
        emit dataChanged(index(first, 0), index(last, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole, NullRole});
        // Only the record indicator's rows: the header looks at every row of a range.
        emit headerDataChanged(Qt::Vertical, movedFrom_, movedFrom_);
        emit headerDataChanged(Qt::Vertical, movedTo_, movedTo_);
        // Reset, so a recordMoved with no about-to signal before it does nothing.
        movedFrom_ = movedTo_ = -1;
    });
    connect(source, &DataSource::recordChanged, this, [this](int position) {
        // A position outside the shown rows is ignored.
        if (position < 0 || position >= rowCount()) return;
        emit dataChanged(index(position, 0), index(position, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole, NullRole});
        emit headerDataChanged(Qt::Vertical, position, position);
    });
    connect(source, &DataSource::stateChanged, this, &TableModel::updateCurrentHeader);
}

namespace {

// A funnel, the mark of a filtered column's title.
QIcon funnelIcon()
{
    // A 12-by-12 transparent pixmap with the funnel outline filled in one blue.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath funnel;
    funnel.moveTo(0.5, 1);
    funnel.lineTo(11.5, 1);
    funnel.lineTo(7, 6.5);
    funnel.lineTo(7, 11);
    funnel.lineTo(5, 10);
    funnel.lineTo(5, 6.5);
    funnel.closeSubpath();
    painter.fillPath(funnel, QColor(0x20, 0x60, 0xC0));
    return QIcon(pixmap);
}

} // namespace

void TableModel::setFilter(std::shared_ptr<const RecordFilter> filter)
{
    filter_ = std::move(filter);
    // The icon is drawn once, at the first filter set, and kept.
    if (filterMark_.isNull()) filterMark_ = funnelIcon();
    // Every column title is told to update, so funnels appear or go with the new filter.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

bool TableModel::failsFilter(int row) const
{
    // No row is marked without a filter, without an active and filtered table, or for a row out of
    // range.
    if (!filter_ || !shows() || !table()->Filtered() || row < 0 || row >= rowCount()) return false;
    try {
        const RowRef ref = table()->rowAt(row);
        // Only a row whose reference has no buffer is tested against the filter. A read that
        // throws counts as passing.
        return !ref.buffer && !filter_->matches(ref.slot);
    } catch (const std::exception &) {
        return false;
    }
}

void TableModel::beginChange() { ++changing_; }

void TableModel::endChange()
{
    // An endChange with no matching begin never drives the count below zero.
    if (changing_ > 0) --changing_;
    // When the outermost change ends, an indicator refresh held back meanwhile is done now.
    if (changing_ == 0 && headerPending_) updateCurrentHeader();
}

// The record indicator follows the state; mid-change the rows are not settled yet, so it
// waits for the change's end.
void TableModel::updateCurrentHeader()
{
    // A refresh that runs now clears the pending flag; one during a change sets it.
    headerPending_ = changing_ > 0;
    if (headerPending_) return;
    // Only a current record within the rows gets its header refreshed.
    if (const MemTable *t = table(); t && t->RecNo() >= 0 && t->RecNo() < rowCount())
        emit headerDataChanged(Qt::Vertical, t->RecNo(), t->RecNo());
}

MemTable *TableModel::table() const { return source_->DataSet(); }

bool TableModel::shows() const
{
    const MemTable *t = table();
    return t && t->Active();
}

Field *TableModel::field(int column) const
{
    if (!shows() || column < 0 || column >= table()->FieldCount()) return nullptr;
    return &table()->Fields(column);
}

void TableModel::setEllipsis(const Field *field, bool on)
{
    // Kept by field pointer; every cell is then told to update, but only for EllipsisRole.
    if (on) ellipsisFields_.insert(field);
    else ellipsisFields_.remove(field);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {EllipsisRole});
}

bool TableModel::hasEllipsis(int column) const
{
    const Field *f = field(column);
    return f && ellipsisFields_.contains(f);
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children in a flat table, and an inactive table shows no rows.
    return parent.isValid() || !shows() ? 0 : table()->ViewRowCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !shows() ? 0 : table()->FieldCount();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // Answered for any column: false when there is no field.
    if (role == EllipsisRole) return hasEllipsis(index.column());
    if (role == Qt::TextAlignmentRole) {
        // Numbers line up on the right, truth values in the middle, texts on the left.
        const Field *f = field(index.column());
        if (!f) return {};
        // As a plain int, the form views read an alignment in.
        const auto aligned = [](Qt::Alignment alignment) { return QVariant(static_cast<int>(alignment)); };
        switch (f->DataType()) {
        case FieldType::ftFloat:
        case FieldType::ftInteger: return aligned(Qt::AlignRight | Qt::AlignVCenter);
        case FieldType::ftBoolean: return aligned(Qt::AlignHCenter | Qt::AlignVCenter);
        default: return aligned(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (role == KindRole) {
        const Field *f = field(index.column());
        return f ? QVariant(static_cast<int>(f->DataType())) : QVariant();
    }
    if (role == MaxLengthRole) {
        const Field *f = field(index.column());
        // Only wide strings report their size; any other kind gives 0.
        return f && f->DataType() == FieldType::ftWideString ? f->Size() : 0;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != NullRole) return {};
    const Field *f = field(index.column());
    if (!f || index.row() < 0 || index.row() >= rowCount()) return {};
    try {
        const RowRef row = table()->rowAt(index.row());
        if (role == NullRole) return f->isNull(row);
        // The display of a wide string is a prefix of at most kDisplayLimit; the edit role still
        // gets the whole text.
        if (role == Qt::DisplayRole && f->DataType() == FieldType::ftWideString) return displayPrefix(*f, row, kDisplayLimit);
        return FieldGetText(*f, row);
    } catch (const std::exception &) {
        return {}; // a cell that cannot be read shows empty rather than ending the program
    }
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole) return false;
    Field *f = field(index.column());
    if (!f) return false;
    return runReporting(
        [&] {
            MemTable &t = *table();
            // The current record is moved to the edited row first, so Edit and FieldSetText act on
            // that record. A failure emits errorRaised and returns false.
            if (index.row() != t.RecNo()) t.MoveToViewRow(index.row());
            source_->Edit();
            FieldSetText(*f, value.toString());
        },
        [this](const QString &message) { emit errorRaised(message); });
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!shows()) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= table()->FieldCount()) return {};
        if (role == Qt::DisplayRole) return table()->Fields(section).FieldName();
        // Only the titles of fields the filter uses get the funnel: a filter on two fields marks
        // two columns.
        if (role == Qt::DecorationRole && filter_ && table()->Filtered()) {
            const std::vector<const Field *> filtered = filter_->fields();
            if (std::find(filtered.begin(), filtered.end(), &table()->Fields(section)) != filtered.end()) return filterMark_;
        }
        return {};
    }
    // Rows that fail the filter explain their mark in a tooltip.
    if (role == Qt::ToolTipRole && failsFilter(section))
        return QStringLiteral("Edited: no longer passes the filter. It stays shown until the filter is applied again.");
    if (role != Qt::DisplayRole) return {};
    // A row other than the current one shows "≠" when it fails the filter, and nothing otherwise.
    if (section != table()->RecNo()) return failsFilter(section) ? QVariant(QStringLiteral("≠")) : QVariant();
    // The record indicator of data grids: current, edited, inserted.
    switch (table()->State()) {
    case DataSetState::dsEdit: return QStringLiteral("I");
    case DataSetState::dsInsert: return QStringLiteral("*");
    // Any state other than edit or insert shows the triangle.
    default: return QString(QChar(0x25B6));
    }
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every valid cell can be selected and edited; setData decides whether the edit succeeds.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace zem
