#include "tablemodel.h"

#include "commandguard.h"
#include "datasource.h"
#include "memtable.h"
#include "zemerror.h"

namespace zem {

TableModel::TableModel(DataSource *source, QObject *parent) : QAbstractTableModel(parent), source_(source)
{
    connect(source, &DataSource::dataSetChanged, this, &TableModel::reset);
    connect(source, &DataSource::recordsReset, this, &TableModel::reset);
    connect(source, &DataSource::fieldsChanged, this, &TableModel::reset);
    connect(source, &DataSource::recordChanged, this, [this](int position) {
        if (position < 0 || position >= rowCount()) return;
        emit dataChanged(index(position, 0), index(position, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, position, position);
    });
    // The table has already changed when it tells; these calls only keep the views'
    // rows and persistent indexes in step.
    connect(source, &DataSource::recordInserted, this, [this](int position) {
        beginInsertRows({}, position, position);
        endInsertRows();
    });
    connect(source, &DataSource::recordRemoved, this, [this](int position) {
        beginRemoveRows({}, position, position);
        endRemoveRows();
    });
    connect(source, &DataSource::recordMoved, this, [this](int from, int to) {
        if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to)) return reset();
        endMoveRows();
    });
    connect(source, &DataSource::stateChanged, this, [this] {
        if (const MemTable *t = table(); t && t->RecNo() >= 0 && t->RecNo() < rowCount())
            emit headerDataChanged(Qt::Vertical, t->RecNo(), t->RecNo());
    });
}

void TableModel::reset()
{
    beginResetModel();
    endResetModel();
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
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != NullRole) return {};
    Field *f = field(index.column());
    if (!f || index.row() >= rowCount()) return {};
    try {
        ScopedDisplayRow row(*table(), index.row());
        if (role == NullRole) return f->IsNull();
        return f->Text();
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
            f->SetText(value.toString());
        },
        [this](const QString &message) { if (errorHandler_) errorHandler_(message); });
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!shows()) return {};
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section < table()->FieldCount()) return table()->Fields(section).FieldName();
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
