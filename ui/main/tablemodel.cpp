#include "tablemodel.h"

#include "commandguard.h"
#include "datasource.h"
#include "fieldtext.h"
#include "memtable.h"
#include "zemerror.h"

#include <algorithm>

namespace zem {

TableModel::TableModel(DataSource *source, QObject *parent) : QAbstractTableModel(parent), source_(source)
{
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
        movedFrom_ = from;
        movedTo_ = to;
    });
    connect(source, &DataSource::recordMoved, this, [this] {
        const int first = std::min(movedFrom_, movedTo_);
        const int last = std::max(movedFrom_, movedTo_);
        if (first < 0 || last >= rowCount()) return;
        emit dataChanged(index(first, 0), index(last, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole, NullRole});
        // Only the record indicator's rows: the header looks at every row of a range.
        emit headerDataChanged(Qt::Vertical, movedFrom_, movedFrom_);
        emit headerDataChanged(Qt::Vertical, movedTo_, movedTo_);
        movedFrom_ = movedTo_ = -1;
    });
    connect(source, &DataSource::recordChanged, this, [this](int position) {
        if (position < 0 || position >= rowCount()) return;
        emit dataChanged(index(position, 0), index(position, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole, NullRole});
        emit headerDataChanged(Qt::Vertical, position, position);
    });
    connect(source, &DataSource::stateChanged, this, &TableModel::updateCurrentHeader);
}

void TableModel::beginChange() { ++changing_; }

void TableModel::endChange()
{
    if (changing_ > 0) --changing_;
    if (changing_ == 0 && headerPending_) updateCurrentHeader();
}

// The record indicator follows the state; mid-change the rows are not settled yet, so it
// waits for the change's end.
void TableModel::updateCurrentHeader()
{
    headerPending_ = changing_ > 0;
    if (headerPending_) return;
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
    return parent.isValid() || !shows() ? 0 : table()->ViewRowCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !shows() ? 0 : table()->FieldCount();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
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
        return f && f->DataType() == FieldType::ftWideString ? f->Size() : 0;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != NullRole) return {};
    const Field *f = field(index.column());
    if (!f || index.row() < 0 || index.row() >= rowCount()) return {};
    try {
        const RowRef row = table()->rowAt(index.row());
        if (role == NullRole) return f->isNull(row);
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
        if (role == Qt::DisplayRole && section >= 0 && section < table()->FieldCount()) return table()->Fields(section).FieldName();
        return {};
    }
    if (role != Qt::DisplayRole || section != table()->RecNo()) return {};
    // The record indicator of data grids: current, edited, inserted.
    switch (table()->State()) {
    case DataSetState::dsEdit: return QStringLiteral("I");
    case DataSetState::dsInsert: return QStringLiteral("*");
    default: return QString(QChar(0x25B6));
    }
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace zem
