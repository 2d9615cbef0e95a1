#pragma once

#include <QWidget>

class QToolButton;

namespace zem {

// An up-down arrow pair that steps a position between a minimum and a maximum, without
// wrapping around, for an edit box beside it.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    int position() const { return position_; }
    void setPosition(int position);
    void stepBy(int steps);

signals:
    void positionChanged(int position);

private:
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    QToolButton *up_;
    QToolButton *down_;
};

} // namespace zem
