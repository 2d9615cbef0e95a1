#pragma once

#include <QString>

#include <functional>

namespace zem {

// The text of a number for a cell that shows only what fits(text) allows, never cut off
// with an ellipsis: the number text itself; else, for a number of 1 or more with a
// fraction, the same rounded to fewer decimals (1234.57); else the scientific form with as
// many digits as fit (1.23E19, 1E19); else "###". Every form shown is the number rounded,
// none a cut-off one.
QString fitNumberText(double value, const std::function<bool(const QString &)> &fits);

} // namespace zem
