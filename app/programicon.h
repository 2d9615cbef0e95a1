#pragma once

#include <QIcon>
#include <QPixmap>

namespace zem {

// The program's picture: a small table with a heading row and a highlighted cell, drawn
// in 16 colours at 32 x 32 pixels, as the about box shows it.
QPixmap programPixmap();
// The same picture at the sizes window managers and desktops ask for.
QIcon programIcon();

} // namespace zem
