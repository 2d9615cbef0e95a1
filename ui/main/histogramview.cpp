/*
 * A fixed-height widget that draws a histogram of counts. setBins stores the counts and their
 * value range, then schedules a repaint. paintEvent scales each bar against the largest count. The
 * tooltip handler maps the cursor's x to a bin through binAt, the same integer split of the width
 * that paintEvent uses, and shows that bin's range and count.
 */
#include "histogramview.h"

#include "numbertext.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace zem {

HistogramView::HistogramView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HistogramView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HistogramView::setBins(std::vector<long long> counts, double low, double high)
{
    counts_ = std::move(counts);
    low_ = low;
    high_ = high;
    update();
}

QSize HistogramView::sizeHint() const { return {200, fontMetrics().height() * 4}; }

int HistogramView::binAt(int x) const
{
    if (counts_.empty() || width() <= 0) return -1;
    // Integer scaling splits the width evenly over the bins: 10 bins over 200 pixels put x = 45 in
    // bin 450 / 200 = 2. The clamp keeps x at or beyond either edge inside the first or last bin.
    return std::clamp(x * static_cast<int>(counts_.size()) / width(), 0, static_cast<int>(counts_.size()) - 1);
}

void HistogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (counts_.empty()) return;
    // At least 1, so all-zero counts divide by 1 and draw no bars instead of dividing by zero.
    const long long most = std::max(1LL, *std::max_element(counts_.begin(), counts_.end()));
    const int n = static_cast<int>(counts_.size());
    for (int i = 0; i < n; ++i) {
        // Both edges come from the same integer division, so neighbouring bars tile the width
        // without gaps or overlap. The last bar ends exactly at width().
        const int left = i * width() / n;
        const int right = (i + 1) * width() / n;
        // A bin that holds anything stays visible, however small beside the tallest.
        const long long count = counts_[static_cast<std::size_t>(i)];
        // Bars scale to height - 1 pixels: count 3 beside a tallest of 10 in a 41-pixel widget is
        // 3 * 40 / 10 = 12 pixels high.
        const int h = count == 0 ? 0 : std::max(1, static_cast<int>(static_cast<double>(count) * (height() - 1) / static_cast<double>(most)));
        // One pixel is taken off each bar's right side as a gap, but a bar is never narrower than
        // one pixel.
        painter.fillRect(QRect(left, height() - h, std::max(1, right - left - 1), h), palette().highlight());
    }
}

bool HistogramView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int bin = binAt(help->pos().x());
        // With no bins, or no width, the tooltip event is consumed and nothing is shown.
        if (bin < 0) return true;
        const double width = (high_ - low_) / static_cast<double>(counts_.size());
        const double from = low_ + width * bin;
        // The last bin ends at high itself, not at from + width, so rounding in the sum never
        // shows a range end slightly off the real top.
        const double to = bin + 1 == static_cast<int>(counts_.size()) ? high_ : from + width;
        QToolTip::showText(help->globalPos(), QStringLiteral("%1 to %2: %3")
                                                  .arg(formatNumberText(from), formatNumberText(to))
                                                  .arg(counts_[static_cast<std::size_t>(bin)]),
                           this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace zem
