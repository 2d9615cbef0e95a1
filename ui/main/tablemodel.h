#pragma once

#include <QAbstractTableModel>

#include <functional>

namespace zem {

class DataSource;
class Field;
class MemTable;

// The grid's view of the table behind the data source: one row per record (plus the one
// being inserted), one column per field in field order. Cells read through the fields'
// get-text hooks in O(1); typed text goes through their set-text hooks.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int NullRole = Qt::UserRole + 1;

    explicit TableModel(DataSource *source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    MemTable *table() const;
    Field *field(int column) const;
    DataSource *source() const { return source_; }

    // Called with the message of an error the table raised while a cell was stored.
    void setErrorHandler(std::function<void(const QString &)> handler) { errorHandler_ = std::move(handler); }

private:
    bool shows() const;
    void reset();

    DataSource *source_;
    std::function<void(const QString &)> errorHandler_;
};

} // namespace zem
