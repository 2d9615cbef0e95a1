/*
 * A proxy style that reverses only the header's sort arrow. Any other primitive, an option that is
 * not a header's, or a header showing no sort goes to the base style unchanged. A sort arrow is
 * drawn from a copy of the option with its direction swapped.
 */
#include "headerarrowstyle.h"

#include <QStyleOptionHeader>

namespace zem {

void HeaderArrowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (element != PE_IndicatorHeaderArrow || !header || header->sortIndicator == QStyleOptionHeader::None)
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The swap is made on a copy, so the header's own option keeps its real sort direction.
    QStyleOptionHeader turned(*header);
    turned.sortIndicator = header->sortIndicator == QStyleOptionHeader::SortUp ? QStyleOptionHeader::SortDown
                                                                               : QStyleOptionHeader::SortUp;
    QProxyStyle::drawPrimitive(element, &turned, painter, widget);
}

} // namespace zem
