#pragma once

#include <QSet>
#include <QTableView>

#include <functional>

namespace zem {

class DataSource;
class Field;
class GridDelegate;
class MemTable;
class TableModel;

// The data grid: shows the table behind a data source and edits it in place the way
// data grids do. The selected row is the current record; leaving a row posts it; Esc
// cancels; Insert inserts; Down on the last row appends; Ctrl+Delete deletes after a
// confirmation; dragging a column header moves the field.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source); // nullptr: no data source, an empty grid
    DataSource *GetDataSource() const { return source_; }
    TableModel *tableModel() const { return model_; }
    MemTable *table() const;
    int FieldCount() const;
    Field *SelectedField() const;

    void setEllipsis(const Field *field, bool on);
    bool hasEllipsis(int column) const;

    // Hooks of the owner: a key before the grid handles it, the ellipsis button, errors
    // raised by the table, and the question before a record is deleted.
    std::function<void(QKeyEvent *)> onKeyDown;
    std::function<void(QPainter *, const QStyleOptionViewItem &, const QModelIndex &)> onDrawColumnCell;
    std::function<void()> onEditButtonClick;
    std::function<void(const QString &)> onError;
    std::function<bool()> onConfirmDelete;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    bool run(const std::function<void()> &action);
    void followTable();
    void moveField(int logical, int oldVisual, int newVisual);
    void editButtonClicked(QWidget *editor);

    DataSource *source_ = nullptr;
    TableModel *model_ = nullptr;
    GridDelegate *delegate_;
    QSet<const Field *> ellipsisFields_;
    bool following_ = false;
    bool movingSection_ = false;
};

} // namespace zem
