#pragma once

#include <QStringView>

namespace zem {

// Whether drawing the text needs the shaper: joining scripts (Arabic, Syriac), scripts with
// reordered or stacked marks (Hebrew points, Indic, Thai, Tibetan, Khmer, Myanmar),
// combining marks, joiners, variation selectors and characters beyond the BMP (emoji
// sequences). Latin, Greek, Cyrillic and CJK text without marks can skip it, which
// makes painting a page of cells several times cheaper.
bool needsShaping(QStringView text);

} // namespace zem
