#include "windowplacement.h"

#include <algorithm>

namespace zem {

QRect initialPlacement(QSize wanted, QSize minimum, const QRect &available, QSize frame)
{
    const QSize size = wanted.boundedTo(available.size() - frame).expandedTo(minimum);
    // When even the minimum does not fit, the top-left corner (with the title bar and the
    // menus) stays on the screen.
    const int x = available.x() + std::max(0, (available.width() - size.width() - frame.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - size.height() - frame.height()) / 2);
    return {QPoint(x, y), size};
}

} // namespace zem
