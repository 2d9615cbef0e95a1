#pragma once

#include <QWidget>

#include <vector>

namespace zem {

// Bars of equal width for counts, the tallest filling the height; the tooltip of a bar
// gives its range and count.
class HistogramView : public QWidget
{
    Q_OBJECT

public:
    explicit HistogramView(QWidget *parent = nullptr);

    // Counts of equal ranges from low to high.
    void setBins(std::vector<long long> counts, double low, double high);
    const std::vector<long long> &bins() const { return counts_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int binAt(int x) const;

    std::vector<long long> counts_;
    double low_ = 0;
    double high_ = 0;
};

} // namespace zem
