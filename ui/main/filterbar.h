#pragma once

#include "recordfilter.h"

#include <QFrame>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zem {

// The filter bar over the grid: one row per condition (column, operator, value; a second
// value for "between"), the conditions joined by "all of" or "any of", match case, and
// how many records the view shows. It only collects the conditions; the grid's filter
// applies them. Enter in a value applies, Esc closes the bar.
class FilterBar : public QFrame
{
    Q_OBJECT

public:
    explicit FilterBar(QWidget *parent = nullptr);

    struct Column
    {
        QString name;
        FieldType kind;
        bool operator==(const Column &) const = default;
    };
    const std::vector<Column> &columns() const { return columns_; }
    // The table's columns, offered in each row; rows naming a column no longer there go.
    void setColumns(const std::vector<Column> &columns);
    FilterSpec spec() const;
    // Shows the conditions (at least one row, empty when there are none).
    void setSpec(const FilterSpec &spec);
    // Opens the bar with the focus in the first row's value; a bar without conditions
    // offers the given column first.
    void open(int column = -1);
    void setCount(const QString &text);
    int rowCount() const { return static_cast<int>(rows_.size()); }

    QComboBox *cbFilterJoin;
    QCheckBox *cbFilterMatchCase;
    QToolButton *btFilterAdd;
    QPushButton *btFilterApply;
    QPushButton *btFilterClear;
    QToolButton *btFilterClose;
    QLabel *lFilterCount;

    struct Row
    {
        QWidget *widget;
        QComboBox *column;
        QComboBox *op;
        QLineEdit *value;
        QLabel *and_;
        QLineEdit *value2;
        QToolButton *remove;
    };
    const Row &row(int i) const { return rows_[static_cast<std::size_t>(i)]; }

signals:
    void applyRequested();
    void clearRequested();
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Row &addRow();
    void removeRow(QWidget *widget);
    void fillOperators(Row &row);
    void showValues(Row &row);

    std::vector<Column> columns_;
    std::vector<Row> rows_;
    QVBoxLayout *rowsLayout_;
};

} // namespace zem
