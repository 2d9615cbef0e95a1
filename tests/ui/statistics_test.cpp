/*
 * Drives the column statistics panel through the grid. The fixture builds a City/Price table of
 * five records, with a null and an empty text in City and a null in Price, and openStatistics()
 * reaches the panel as a user does, through the column title's context menu. The tests check the
 * figures the panel's labels show, its top-values list, the filter it reports after a value is
 * double-clicked, how it follows edits and a selected block, and that it closes when its column
 * goes away.
 */
#include "appfixture.h"

#include "gridfilter.h"
#include "headermenu.h"
#include "histogramview.h"
#include "statisticspanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

class Statistics : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        newTable({{"City", "String", "20"}, {"Price", "Number", "-----"}});
        for (const auto &[city, price] : std::vector<std::pair<const char *, const char *>>{
                 {"Wien", "2.5"}, {"Graz", "3"}, {"Wien", nullptr}, {"", "-1"}, {nullptr, "2.5"}}) {
            table().Append();
            if (city) table().Fields(0).SetAsString(QString::fromUtf8(city));
            if (price) table().Fields(1).SetAsString(price);
            table().Post();
        }
        grid().setFocus();
    }
    StatisticsPanel &panel() { return *form->findChild<StatisticsPanel *>("ColumnStatistics"); }
    QString figure(const char *name)
    {
        const auto *label = panel().findChild<QLabel *>(QStringLiteral("lFigure") + QLatin1String(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Right-clicks the column's title and picks Statistics... from the menu it opens.
    void openStatistics(int column)
    {
        QHeaderView *header = grid().horizontalHeader();
        bool offered = false;
        // Queued with zero delay, this runs when events are processed while the menu is open. It
        // checks that the menu offers the statistics action under its text, closes the menu and
        // only then triggers the action; offered stays false if no menu appeared.
        QTimer::singleShot(0, this->form, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) return;
            QAction *action = menu->findChild<QAction *>("actColumnStatistics", Qt::FindDirectChildrenOnly);
            // The action may not be a direct child of the popup; then the header menu's own action
            // is the one looked for.
            if (!action) action = form->headerMenu->actColumnStatistics;
            offered = menu->actions().contains(action) && action->text() == QString::fromUtf8("Statistics\u2026");
            menu->close();
            if (offered) action->trigger();
        });
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        emit header->customContextMenuRequested(at);
        ASSERT_TRUE(offered);
        // The offscreen platform leaves no window active once a popup closed.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
};

} // namespace

TEST_F(Statistics, TheTitlesMenuOpensThePanelBesideTheGridAndItFollowsTheColumn)
{
    EXPECT_FALSE(panel().isVisible());
    openStatistics(0);
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().lStatisticsTitle->text(), "Statistics of City");
    EXPECT_EQ(figure("Records"), "5");
    EXPECT_EQ(figure("Nulls"), "1");
    EXPECT_EQ(figure("Emptytexts"), "1");
    // The distinct values are Wien, Graz and the empty text, 3; the null is not counted among
    // them.
    EXPECT_EQ(figure("Distinctvalues"), "3");
    EXPECT_EQ(figure("Largest"), "Wien");
    EXPECT_EQ(figure("Longest"), "4");
    ASSERT_EQ(panel().twTopValues->rowCount(), 3);
    EXPECT_EQ(panel().twTopValues->item(0, 0)->text(), "Wien");
    EXPECT_EQ(panel().twTopValues->item(0, 1)->text(), "2");
    EXPECT_EQ(panel().twTopValues->item(1, 0)->text(), "(empty text)");
    EXPECT_FALSE(panel().histogram->isVisible());
    // The grid gives the panel its room.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid().geometry().right() < panel().geometry().left(); }));

    openStatistics(1);
    EXPECT_EQ(panel().lStatisticsTitle->text(), "Statistics of Price");
    // From 2.5, 3, -1 and 2.5 with the null left out: sum 7, mean 7 / 4 = 1.75, and the median of
    // -1, 2.5, 2.5, 3 is 2.5.
    EXPECT_EQ(figure("Sum"), "7");
    EXPECT_EQ(figure("Mean"), "1.75");
    EXPECT_EQ(figure("Median"), "2.5");
    EXPECT_EQ(figure("Smallest"), "-1");
    EXPECT_TRUE(panel().histogram->isVisible());
    EXPECT_EQ(panel().twTopValues->item(0, 0)->text(), "2.5");

    panel().btStatisticsClose->click();
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(Statistics, ADoubleClickedValueAsksForItsRecordsAndAFilterIsSaid)
{
    openStatistics(0);
    QSignalSpy activated(&panel(), &StatisticsPanel::valueActivated);
    QTableWidget *top = panel().twTopValues;
    const QRect cell = top->visualItemRect(top->item(0, 0));
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(top->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(activated.count(), 1);
    // The signal carries the column, 0 for City, then the value.
    EXPECT_EQ(activated[0][0].toInt(), 0);
    EXPECT_EQ(activated[0][1].toString(), "Wien");
    // The records holding it are shown, and the panel describes them and says so.
    EXPECT_TRUE(table().Filtered());
    EXPECT_EQ(table().RecordCount(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return figure("Records") == "2"; })) << figure("Records").toStdString();
    EXPECT_TRUE(panel().lStatisticsFilter->isVisible());
    EXPECT_EQ(panel().lStatisticsFilter->text(), "Of the shown records only: 2 of 5 records pass City equals \"Wien\"");
    // Only the two Wien records pass, so a single distinct value remains.
    EXPECT_EQ(figure("Distinctvalues"), "1");

    grid().filter()->clear();
    EXPECT_FALSE(panel().lStatisticsFilter->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return figure("Records") == "5"; }));
}

TEST_F(Statistics, FollowsChangesToTheTableAndSumsASelectedBlock)
{
    openStatistics(1);
    // Row 2's Price was the null; 10 there makes the sum 7 + 10 = 17 and leaves no null.
    typeIntoCell(2, 1, "10");
    grid().setCurrentIndex(grid().model()->index(0, 1)); // leaving the record posts it
    EXPECT_TRUE(QTest::qWaitFor([&] { return figure("Sum") == "17"; })) << figure("Sum").toStdString();
    EXPECT_EQ(figure("Nulls"), "0");

    EXPECT_FALSE(panel().lStatisticsSelection->isVisible());
    grid().selectionModel()->select(QItemSelection(grid().model()->index(0, 0), grid().model()->index(2, 1)),
                                    QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(panel().lStatisticsSelection->isVisible());
    // Rows 0 to 2 of both columns are 6 cells, none null; only the Price cells 2.5, 3 and 10 are
    // summed, 15.5, with mean 15.5 / 3.
    EXPECT_EQ(panel().lStatisticsSelection->text(), "Selection: 6 cells, 0 null, sum 15.5, mean 5.16666666666667");

    // A new structure without the column closes the panel.
    prompter->answer(QMessageBox::No); // not saved first
    prompter->answer(newTableRows({{"Other", "String", "5"}}));
    form->actNew->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel().isVisible(); }));
}
