#include "programicon.h"

#include <QPainter>

namespace zem {

namespace {

// Drawn on a grid of 32 units: a sheet with a heading row, rows of cells, one cell
// picked out, and a corner folded like a document's.
QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.scale(size / 32.0, size / 32.0);
    // The 16-colour palette's navy, teal, silver, white, yellow and black.
    const QColor navy(0x00, 0x00, 0x80), teal(0x00, 0x80, 0x80), silver(0xC0, 0xC0, 0xC0), white(Qt::white),
        yellow(0xFF, 0xFF, 0x00), black(Qt::black);
    p.setPen(QPen(black, 1));
    p.setBrush(white);
    p.drawRect(2, 3, 27, 26);
    p.setBrush(navy);
    p.drawRect(2, 3, 27, 6);
    p.setPen(QPen(silver, 1));
    for (int y = 15; y < 29; y += 6) p.drawLine(3, y, 28, y);
    for (int x = 11; x < 29; x += 9) p.drawLine(x, 10, x, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(yellow);
    p.drawRect(12, 16, 8, 5);
    p.setBrush(teal);
    p.drawRect(3, 10, 8, 5);
    return pixmap;
}

} // namespace

QPixmap programPixmap() { return drawIcon(32); }

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace zem
