#include "dialogwidgets.h"

#include "focusleave.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace zem {

void setUpFixedDialog(QDialog &dialog, const char *objectName, QSize size, const char *fontFamily)
{
    dialog.setObjectName(QLatin1String(objectName));
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(size);
    QFont font(QLatin1String(fontFamily), 8);
    font.setStyleHint(QFont::SansSerif); // the form's fonts are Windows ones: the nearest sans serif elsewhere
    dialog.setFont(font);
}

QTableWidget *addColumnGrid(QWidget *parent, int columns, const QRect &geometry)
{
    auto *grid = new QTableWidget(1, columns, parent);
    grid->setObjectName(QStringLiteral("sgFields"));
    grid->setGeometry(geometry);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setFixedHeight(19);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setTabKeyNavigation(true);
    CtrlTabLeaves::install(grid);
    return grid;
}

OkCancelButtons addOkCancelButtons(QDialog &dialog, QWidget *parent, const char *okName, const QRect &okRect,
                                   const char *cancelName, const QRect &cancelRect)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QLatin1String(okName));
    ok->setGeometry(okRect);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), parent);
    cancel->setObjectName(QLatin1String(cancelName));
    cancel->setGeometry(cancelRect);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return {ok, cancel};
}

} // namespace zem
