/*
 * Builds the about dialog at fixed pixel positions. A sunken panel holds the drawn program picture
 * and four text labels, and an OK button below the panel closes the dialog as accepted.
 */
#include "aboutbox.h"

#include "programicon.h"
#include "version.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace zem {

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    // The fixed-size hint and setFixedSize together keep the dialog from being resized; only the
    // title and close button appear in its frame.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(298, 213);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 161);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(1);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 65, 57);
    // With scaled contents, the 32-pixel picture from programPixmap is stretched to fill the 65 by
    // 57 label.
    ProgramIcon->setPixmap(programPixmap());
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setAccessibleName(QStringLiteral("ZEM Editor"));

    // Each label is a child of the panel, so x and y are measured from the panel's corner, and
    // adjustSize makes it exactly as large as its text.
    const auto label = [this](const char *name, const QString &text, int x, int y) {
        auto *l = new QLabel(text, Panel1);
        l->setObjectName(QLatin1String(name));
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    ProductName = label("ProductName", QString::fromLatin1(kProductName), 88, 16);
    Version = label("Version", QStringLiteral("Version ") + QString::fromLatin1(kVersion), 88, 40);
    Copyright = label("Copyright", QStringLiteral("The ZEM Editor developers"), 8, 80);
    Comments = label("Comments", QStringLiteral("Freeware"), 8, 104);
    Comments->setWordWrap(true);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 180, 75, 25);
    // As the default button, OK is pressed by Enter anywhere in the dialog, which then accepts and
    // closes it.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace zem
