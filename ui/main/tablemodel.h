#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QSet>

#include <memory>

namespace zem {

class DataSource;
class Field;
class MemTable;
class RecordFilter;

// The grid's view of the table behind the data source: one row per record (plus the one
// being inserted), one column per field in field order. Cells read through the fields'
// get-text hooks in O(1); typed text goes through their set-text hooks. The table
// announces every structural change before making it, so begin* and end* bracket it.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int NullRole = Qt::UserRole + 1;     // bool: the cell is null
    static constexpr int EllipsisRole = Qt::UserRole + 2; // bool: the column has the long-text button
    static constexpr int MaxLengthRole = Qt::UserRole + 3; // int: a text column's size, 0 for no limit
    static constexpr int KindRole = Qt::UserRole + 4;      // int: the column's FieldType
    // Display text is cut to this many characters and to its first line: painting costs
    // the same whatever a cell holds. Editors read the whole text (EditRole).
    static constexpr int kDisplayLimit = 2000;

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

    // True between the begin and the end of a structural change.
    bool changing() const { return changing_ > 0; }

    // The filter the view shows: its columns' titles carry a mark, and so do records that
    // no longer pass it since they were edited.
    void setFilter(std::shared_ptr<const RecordFilter> filter);

    void setEllipsis(const Field *field, bool on);
    bool hasEllipsis(int column) const;

signals:
    // An error the table raised while a cell was stored.
    void errorRaised(const QString &message);

private:
    bool shows() const;
    void beginChange();
    void endChange();
    void updateCurrentHeader();

    DataSource *source_;
    // Whether a shown record fails the filter (edited since it was applied).
    bool failsFilter(int row) const;

    QSet<const Field *> ellipsisFields_;
    std::shared_ptr<const RecordFilter> filter_;
    QIcon filterMark_;
    int changing_ = 0;        // structural changes between their begin and end
    int movedFrom_ = -1; // the rows a record's move shifts, from its announcement to its end
    int movedTo_ = -1;
    bool headerPending_ = false;
};

} // namespace zem
