#pragma once

#include <QRect>
#include <QSize>

namespace zem {

// Room for a window's title bar and borders, which are not known before it is shown.
inline constexpr QSize kFrameAllowance{16, 40};

// Where a new window of the wanted size goes: as large as wanted but no larger than the
// available area leaves room for (frame included) and no smaller than minimum, centred.
// The result is the frame's top-left corner and the size inside the frame.
QRect initialPlacement(QSize wanted, QSize minimum, const QRect &available, QSize frame = kFrameAllowance);

} // namespace zem
