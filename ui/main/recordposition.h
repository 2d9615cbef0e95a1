#pragma once

#include <QLabel>

namespace zem {

class DataSource;

// Where the current record stands in the view, beside the navigator: "Record 40 of 12,345".
class RecordPosition : public QLabel
{
    Q_OBJECT

public:
    explicit RecordPosition(QWidget *parent = nullptr);
    void SetDataSource(DataSource *source);

    // A count as the bars show it: 1,234,567.
    static QString countText(long long count);

private:
    void update();

    DataSource *source_ = nullptr;
};

} // namespace zem
