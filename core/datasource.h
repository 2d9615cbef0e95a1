#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <vector>

namespace zem {

class MemTable;

// Points the views at the current table and passes on what changed in it, so a view
// keeps one connection however often the document moves between tables.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr);

    MemTable *DataSet() const { return dataSet_; }
    void SetDataSet(MemTable *table);

    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool on) { autoEdit_ = on; }
    // Puts the current record into edit state when automatic editing is on.
    void Edit();

signals:
    void dataSetAboutToChange();
    void dataSetChanged();
    void recordAboutToBeInserted(int position);
    void recordAboutToBeRemoved(int position);
    void recordAboutToBeMoved(int from, int to);
    void recordsAboutToBeReset();
    void fieldsAboutToChange();
    void stateChanged();
    void currentChanged();
    void recordChanged(int position);
    void recordInserted(int position);
    void recordRemoved(int position);
    void recordMoved(int from, int to);
    void recordsReset();
    void fieldsChanged();
    void filterChanged();

private:
    QPointer<MemTable> dataSet_;
    std::vector<QMetaObject::Connection> connections_;
    bool autoEdit_ = true;
};

} // namespace zem
