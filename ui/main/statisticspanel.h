#pragma once

#include "columnstatistics.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <QTimer>

#include <optional>

class QFormLayout;
class QItemSelectionModel;
class QLabel;
class QTableWidget;
class QToolButton;

namespace zem {

class DataGrid;
class HistogramView;
class MemTable;

// The non-modal panel beside the grid with the figures of one column: counts, smallest and
// largest, the kind's own figures, a histogram for numbers and the most frequent values.
// Its top line sums up a selected block of cells. It follows the column it was asked for
// and is worked out again when the table changes (at once for a quick column; a slow one
// waits for Refresh).
class StatisticsPanel : public QFrame
{
    Q_OBJECT

public:
    explicit StatisticsPanel(DataGrid *grid, QWidget *parent = nullptr);

    // Shows the panel with the figures of the grid's column (a view column index).
    void showColumn(int column);
    // What restricts the shown records, said above the figures; empty: nothing does.
    void setFilterNote(const QString &note);
    // Works the figures out again, as after a change to the table.
    void refresh();
    void closePanel();

    const std::optional<ColumnStatistics> &statistics() const { return stats_; }

    QLabel *lStatisticsTitle;
    QLabel *lStatisticsSelection;
    QLabel *lStatisticsFilter;
    QLabel *lStatisticsNote;
    QToolButton *btStatisticsRefresh;
    QToolButton *btStatisticsClose;
    HistogramView *histogram;
    QTableWidget *twTopValues;

signals:
    // A most frequent value was double-clicked: show the records holding it.
    void valueActivated(int column, const QString &value);

private:
    void attachTable();
    void tableChanged();
    void compute();
    void showFigures();
    void updateSelectionSummary();
    int columnOf(const QString &name) const;

    DataGrid *grid_;
    QPointer<MemTable> table_;
    QPointer<QItemSelectionModel> selection_;
    QString columnName_;
    std::optional<ColumnStatistics> stats_;
    QFormLayout *figures_;
    QTimer refreshTimer_;
    bool computing_ = false;
    bool changedWhileComputing_ = false;
    bool stale_ = false;
    qint64 lastMs_ = 0;
};

} // namespace zem
