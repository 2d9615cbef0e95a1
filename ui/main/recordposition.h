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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    // The whole sentence where it fits, else the numbers alone ("19,999,803 / 100,000,000"):
    // a large table's counts must not be cut off by a narrow window.
    void show(const QString &sentence, const QString &numbers = {});

    DataSource *source_ = nullptr;
    QString sentence_;
    QString numbers_;
};

} // namespace zem
