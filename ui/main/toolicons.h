#pragma once

#include <QIcon>

namespace zem {

// The tool buttons' pictures as the style gives them, with a disabled state that clearly
// differs from the enabled one: grey and faint, whatever the style's own disabled look.
QIcon toolIcon(const QIcon &styleIcon);

// New's picture: a page with a spark, dark enough to read as enabled (the style's plain
// white page looks disabled).
QIcon newPageIcon();

// The table configuration's picture: a table's columns, with its header row.
QIcon columnsIcon();

} // namespace zem
