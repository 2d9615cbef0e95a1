#include "textshaping.h"

namespace zem {

namespace {

bool shapedCharacter(char16_t c)
{
    if (c < 0x0300) return false;
    if (c <= 0x036F) return true;                 // combining diacritical marks
    if (c < 0x0483) return false;                 // Greek, Cyrillic letters
    if (c <= 0x0489) return true;                 // Cyrillic combining marks
    if (c < 0x0591) return false;                 // Cyrillic supplement, Armenian
    if (c <= 0x109F) return true;                 // Hebrew to Myanmar: Arabic, Indic, Thai, Tibetan ...
    if (c >= 0x1700 && c <= 0x18AF) return true;  // Philippine scripts, Khmer, Mongolian
    if (c >= 0x1A00 && c <= 0x1CFF) return true;  // Buginese to Vedic extensions
    if (c >= 0x1DC0 && c <= 0x1DFF) return true;  // combining marks supplement
    if (c >= 0x200C && c <= 0x200F) return true;  // joiners, direction marks
    if (c >= 0x202A && c <= 0x202E) return true;  // direction embeddings
    if (c >= 0x2066 && c <= 0x2069) return true;  // direction isolates
    if (c >= 0x20D0 && c <= 0x20FF) return true;  // combining marks for symbols
    if (c >= 0xA800 && c <= 0xABFF) return true;  // Syloti Nagri to Meetei Mayek
    if (c >= 0xD800 && c <= 0xDFFF) return true;  // beyond the BMP
    if (c >= 0xFB1D && c <= 0xFDFF) return true;  // Hebrew and Arabic presentation forms
    if (c >= 0xFE00 && c <= 0xFE0F) return true;  // variation selectors
    if (c >= 0xFE20 && c <= 0xFE2F) return true;  // combining half marks
    if (c >= 0xFE70 && c <= 0xFEFF) return true;  // Arabic presentation forms B
    return false;
}

} // namespace

bool needsShaping(QStringView text)
{
    for (QChar c : text)
        if (shapedCharacter(c.unicode())) return true;
    return false;
}

} // namespace zem
