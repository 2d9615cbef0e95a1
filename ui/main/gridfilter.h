#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QAction;

namespace zem {

class DataGrid;
class FilterBar;
class RecordFilter;
struct FilterSpec;

// The grid's filter and its place-finding keys: the filter bar (Ctrl+Shift+L, "Filter…"),
// the quick filters of the cell's context menu, "Go to record" (Ctrl+G). The filter is
// read on both cores behind the cancellable progress window; the table then shows only
// the records that pass, and the grid's model marks the filtered columns and the records
// that no longer pass since they were edited.
class GridFilter : public QObject
{
    Q_OBJECT

public:
    explicit GridFilter(DataGrid *grid);

    FilterBar *bar() const { return bar_; }
    const RecordFilter *filter() const { return filter_.get(); }

    QAction *actFilter;
    QAction *actFilterByValue;
    QAction *actFilterExcludeValue;
    QAction *actClearFilter;
    QAction *actGoToRecord;

    // Applies the bar's conditions (none: shows every record); false when refused or
    // cancelled, which leaves the view as it was.
    bool apply();
    bool apply(const FilterSpec &spec);
    void clear();
    // Filters by the current cell's value, or the values of a block's first column;
    // exclude: by every other value.
    void filterByValue(bool exclude);
    void goToRecord();
    // The data source changed or its table did: the bar offers its columns.
    void follow();
    void updateStates();

signals:
    void errorRaised(const QString &message);

private:
    bool run(const std::function<void()> &action);
    void toggleBar();
    void showCount();
    void setFilter(std::shared_ptr<const RecordFilter> filter);

    DataGrid *grid_;
    FilterBar *bar_;
    std::shared_ptr<const RecordFilter> filter_;
};

} // namespace zem
