/*
 * A tinted bar, hidden until showFor fills in its message and shows it. Clicks on Reload and Keep
 * mine leave as the bar's own signals, so the window decides what each one does.
 */
#include "changedondiskbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zem {

ChangedOnDiskBar::ChangedOnDiskBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ChangedOnDiskBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette tint = palette();
    // Both the background and the text colour are set, so the warning reads the same under a dark
    // palette.
    tint.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc4));
    tint.setColor(QPalette::WindowText, Qt::black);
    setPalette(tint);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    lMessage = new QLabel(this);
    lMessage->setObjectName(QStringLiteral("lMessage"));
    // Plain text, so a file name is never read as markup.
    lMessage->setTextFormat(Qt::PlainText);
    layout->addWidget(lMessage, 1);
    btReload = new QPushButton(QStringLiteral("Reload"), this);
    btReload->setObjectName(QStringLiteral("btReload"));
    btKeepMine = new QPushButton(QStringLiteral("Keep mine"), this);
    btKeepMine->setObjectName(QStringLiteral("btKeepMine"));
    layout->addWidget(btReload);
    layout->addWidget(btKeepMine);
    connect(btReload, &QPushButton::clicked, this, &ChangedOnDiskBar::reloadClicked);
    connect(btKeepMine, &QPushButton::clicked, this, &ChangedOnDiskBar::keepMineClicked);
    hide();
}

void ChangedOnDiskBar::showFor(const QString &fileName, bool removed)
{
    lMessage->setText(fileName + (removed ? QStringLiteral(" was removed or renamed by another program.")
                                          : QStringLiteral(" was changed by another program.")));
    // A removed file has nothing to reload, so only Keep mine is offered.
    btReload->setVisible(!removed);
    show();
}

} // namespace zem
