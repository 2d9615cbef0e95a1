#pragma once

#include <QProxyStyle>

namespace zem {

// Qt draws an ascending sort as a "sort down" indicator (a down arrow in most styles),
// while the direction buttons show ascending as an arrow up. This style turns the header's
// indicator round, so both point the same way.
class HeaderArrowStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace zem
