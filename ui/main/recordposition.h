#pragma once

#include <QLabel>
#include <QStringList>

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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    // The first of the forms, longest first, that fits ("Record 19,999,803 of 100,000,000",
    // "19,999,803 / 100,000,000", "19,999,803"), the whole sentence in the tooltip when it
    // does not: a narrow window or a large scale never cuts a count off.
    void show(const QStringList &forms);

    DataSource *source_ = nullptr;
    QStringList forms_;
};

} // namespace zem
