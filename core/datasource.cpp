/*
 * Passes the current table's signals on under the source's own, so a view connects to the source
 * once. SetDataSet brackets each switch with dataSetAboutToChange and dataSetChanged. Between them
 * it drops every connection made to the old table and connects the new one. The destroyed
 * connection makes the source let go of a table that is deleted. Edit reaches the table only while
 * automatic editing is on.
 */
#include "datasource.h"

#include "memtable.h"

namespace zem {

DataSource::DataSource(QObject *parent) : QObject(parent) {}

void DataSource::SetDataSet(MemTable *table)
{
    // Setting the same table again emits nothing and keeps the existing connections.
    if (dataSet_ == table) return;
    emit dataSetAboutToChange();
    // Disconnecting first keeps the old table's later signals from reaching the views through this
    // source.
    for (const auto &c : connections_) disconnect(c);
    connections_.clear();
    dataSet_ = table;
    if (table) {
        // Each table signal is forwarded one to one to the same-named signal here, and destroyed
        // asks the source to drop the table.
        connections_ = {
            connect(table, &MemTable::recordAboutToBeInserted, this, &DataSource::recordAboutToBeInserted),
            connect(table, &MemTable::recordAboutToBeRemoved, this, &DataSource::recordAboutToBeRemoved),
            connect(table, &MemTable::recordAboutToBeMoved, this, &DataSource::recordAboutToBeMoved),
            connect(table, &MemTable::recordsAboutToBeReset, this, &DataSource::recordsAboutToBeReset),
            connect(table, &MemTable::fieldsAboutToChange, this, &DataSource::fieldsAboutToChange),
            connect(table, &MemTable::stateChanged, this, &DataSource::stateChanged),
            connect(table, &MemTable::currentChanged, this, &DataSource::currentChanged),
            connect(table, &MemTable::recordChanged, this, &DataSource::recordChanged),
            connect(table, &MemTable::recordInserted, this, &DataSource::recordInserted),
            connect(table, &MemTable::recordRemoved, this, &DataSource::recordRemoved),
            connect(table, &MemTable::recordMoved, this, &DataSource::recordMoved),
            connect(table, &MemTable::recordsReset, this, &DataSource::recordsReset),
            connect(table, &MemTable::fieldsChanged, this, &DataSource::fieldsChanged),
            connect(table, &MemTable::filterChanged, this, &DataSource::filterChanged),
            connect(table, &QObject::destroyed, this, [this] { SetDataSet(nullptr); }),
        };
    }
    // Emitted for a null table too, so views learn that nothing is shown.
    emit dataSetChanged();
}

void DataSource::Edit()
{
    // Without a table, or with AutoEdit off, this does nothing.
    if (autoEdit_ && dataSet_) dataSet_->Edit();
}

} // namespace zem
