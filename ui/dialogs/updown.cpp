/*
 * Stacks two arrow buttons that step a clamped position and emit positionChanged only when the
 * value really changes. The buttons repeat while held and never take focus, so the keyboard stays
 * in the edit box beside them.
 */
#include "updown.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace zem {

UpDown::UpDown(QWidget *parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    up_->setObjectName(QStringLiteral("upButton"));
    down_->setObjectName(QStringLiteral("downButton"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void UpDown::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    // Pulls the current position into the new range, which may emit positionChanged.
    setPosition(position_);
}

void UpDown::setPosition(int position)
{
    position = std::clamp(position, minimum_, maximum_);
    // At the maximum, a further step up clamps to the same value and emits nothing.
    if (position == position_) return;
    position_ = position;
    emit positionChanged(position_);
}

void UpDown::stepBy(int steps) { setPosition(position_ + steps); }

} // namespace zem
