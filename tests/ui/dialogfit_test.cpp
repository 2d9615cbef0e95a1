/*
 * Checks that dialogs fit the screen and show their columns whole. One test builds a bare fixed
 * dialog with a list, a button above it and OK below it, once shorter and once taller than the
 * screen, and checks what fitting does to each. The other shows the table-structure and new-table
 * dialogs once so their layout runs, then measures the column widths of their field lists.
 */
#include "appfixture.h"
#include "dialogwidgets.h"
#include "edittabledialog.h"
#include "screenfit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

using namespace zem;
using namespace zem::test;

namespace {

// A fixed dialog taller than the screen gives the difference out of its list; what lies
// below the list moves up with it, so OK stays on the screen. One that fits is left alone.
TEST(DialogFit, ATallDialogShrinksItsListAndKeepsItsButtonsOnTheScreen)
{
    const int available = QGuiApplication::primaryScreen()->availableGeometry().height();
    // The -200 case fits and must be left alone; the 150 case overflows the available height.
    for (const int extra : {-200, 150}) {
        QDialog dialog;
        setUpFixedDialog(dialog, "tall", {300, available + extra}, "Tahoma");
        auto *list = new QTableWidget(&dialog);
        list->setGeometry(10, 10, 280, available + extra - 60);
        auto *above = new QPushButton(&dialog);
        above->setGeometry(10, 5, 20, 5);
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        // OK ends 15 pixels above the dialog's bottom (y of height minus 40, plus 25), and the
        // list ends 10 pixels above OK (10 plus height minus 60).
        ok->setGeometry(10, available + extra - 40, 80, 25);
        fitDialogToScreen(dialog, list, 100);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        SCOPED_TRACE(extra);
        if (extra < 0) {
            EXPECT_EQ(dialog.height(), available + extra);
            EXPECT_EQ(ok->y(), available + extra - 40);
            continue;
        }
        EXPECT_LE(dialog.frameGeometry().bottom(), QGuiApplication::primaryScreen()->availableGeometry().bottom());
        EXPECT_LT(dialog.height(), available);
        EXPECT_EQ(ok->y() + ok->height() + 15, dialog.height()) << "the button keeps its distance from the bottom";
        EXPECT_EQ(list->y() + list->height() + 10, ok->y());
        EXPECT_EQ(above->y(), 5) << "what lies above the list stays";
    }
}

// Headings and the kind list lying over its cell are never cut off.
TEST_F(AppFixture, ColumnListsShowTheirHeadingsAndKindsWhole)
{
    // Each dialog is shown once so its column sizing runs, then hidden again.
    for (QDialog *dialog : std::initializer_list<QDialog *>{windows.fmEditTable, windows.fmNewTable}) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        dialog->hide();
    }
    QTableWidget *restructure = windows.fmEditTable->sgFields;
    for (int column = 0; column < restructure->columnCount(); ++column)
        EXPECT_GE(restructure->columnWidth(column), restructure->horizontalHeader()->sectionSizeHint(column)) << column;
    TfmNewTable &newTable = *windows.fmNewTable;
    // The kind list lying over column 1 needs at least its own preferred width.
    EXPECT_GE(newTable.sgFields->columnWidth(1), newTable.cbTypes->sizeHint().width());
    int total = 0;
    for (int column = 0; column < newTable.sgFields->columnCount(); ++column) total += newTable.sgFields->columnWidth(column);
    EXPECT_LE(total, newTable.sgFields->width() - 2 * newTable.sgFields->frameWidth()) << "no sideways scrolling";
}

} // namespace
