/*
 * Builds two parts the dialogs share: a fixed-size window in the form's font, and an OK and a
 * Cancel button wired to a dialog's accept and reject.
 */
#include "dialogparts.h"

#include <QDialog>
#include <QPushButton>

namespace zem {

void setUpFixedDialog(QDialog &dialog, const char *objectName, QSize size, const char *fontFamily)
{
    dialog.setObjectName(QLatin1String(objectName));
    // Only a title and a close button; without minimize and maximize buttons the fixed size cannot
    // be undone from the title bar.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(size);
    QFont font(QLatin1String(fontFamily), 8);
    font.setStyleHint(QFont::SansSerif); // the form's fonts are Windows ones: the nearest sans serif elsewhere
    dialog.setFont(font);
}

OkCancelButtons addOkCancelButtons(QDialog &dialog, QWidget *parent, const char *okName, const QRect &okRect,
                                   const char *cancelName, const QRect &cancelRect)
{
    // Both buttons are owned by parent, which may be a panel inside the dialog rather than the
    // dialog itself.
    auto *ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QLatin1String(okName));
    ok->setGeometry(okRect);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), parent);
    cancel->setObjectName(QLatin1String(cancelName));
    cancel->setGeometry(cancelRect);
    // The buttons close the dialog passed in, whatever parent they sit on; an accept() override in
    // that dialog runs, since accept is virtual.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return {ok, cancel};
}

} // namespace zem
