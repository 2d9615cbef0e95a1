// Every control of the main window and the restructure dialog is reachable from the
// keyboard, though Tab walks the grids' cells.
#include "appfixture.h"

#include "edittabledialog.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

class Keyboard : public AppFixture
{
protected:
    // The named control the focus is in (an editable list's line edit counts as the list).
    static QString focused()
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) return w->objectName();
        return {};
    }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

} // namespace

TEST_F(Keyboard, CtrlTabLeavesTheGridAndTabReachesEveryControlInReadingOrder)
{
    newTable({{"Name", "String", "20"}});
    grid().setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(focused(), "sbDirDesc");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "dbgZEM");
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(focused(), "dbgZEM");

    form->sbNew->setFocus();
    QStringList order{focused()};
    while (order.size() < 40 && order.back() != "dbgZEM") {
        press(Qt::Key_Tab);
        order << focused();
    }
    // Disabled buttons (Save of an unchanged table, the navigator's) are passed over; of the
    // two direction buttons, one exclusive group, Tab stops at one.
    QStringList seen;
    for (QString name : order) {
        if (name.startsWith("nb")) name = "DBNTable";
        if (name == "sbDirAsc" || name == "sbDirDesc") name = "direction";
        if (seen.isEmpty() || seen.back() != name) seen << name;
    }
    EXPECT_EQ(seen, QStringList({"sbNew", "sbOpen", "sbSaveAs", "sbEditTable", "cbCoding", "DBNTable", "cbSort", "direction", "dbgZEM"}))
        << order.join(' ').toStdString();
}

TEST_F(Keyboard, F10OpensTheMenuBar)
{
    grid().setFocus();
    press(Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->FileMenu->isVisible(); }));
    EXPECT_EQ(form->menuBar()->activeAction(), form->FileMenu->menuAction());
    form->FileMenu->hide();
}

TEST_F(Keyboard, TheRestructureDialogsRowButtonsAreReachable)
{
    auto *dialog = windows.fmEditTable;
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow();
    dialog->sgFields->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dialog->sgFields; }));
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(focused(), "sbRowUp");
    for (const char *next : {"sbRowInsert", "sbRowDelete", "sbRowDown"}) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), next);
    }
    dialog->hide();
}
