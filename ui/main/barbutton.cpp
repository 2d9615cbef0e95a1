/*
 * Makes a flat, auto-raised tool button whose hint serves as both its tool tip and its accessible
 * name; the parent owns it.
 */
#include "barbutton.h"

#include <QToolButton>

namespace zem {

QToolButton *barButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace zem
