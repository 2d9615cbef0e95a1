#include "appfixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

class Sorting : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        newTable({{"Name", "String", "20"}, {"Price", "Number", "-----"}});
        for (const auto &[name, price] : std::vector<std::pair<const char *, double>>{{"c", 2}, {"a", 3}, {"b", 1}}) {
            table().Append();
            table().Fields(0).SetAsString(name);
            table().Fields(1).SetAsFloat(price);
            table().Post();
        }
    }
    void choose(int entry)
    {
        form->cbSort->setCurrentIndex(entry);
        emit form->cbSort->activated(entry);
    }
    QStringList names() { return QStringList{cellText(0, 0), cellText(1, 0), cellText(2, 0)}; }
};

} // namespace

TEST_F(Sorting, AColumnSortsAscendingFirstAndTheButtonsSwitchDirection)
{
    QTest::mouseClick(form->sbDirDesc, Qt::LeftButton); // no column chosen: nothing happens
    EXPECT_TRUE(form->sbDirDesc->isChecked());
    EXPECT_EQ(names(), QStringList({"c", "a", "b"}));

    choose(2);
    EXPECT_EQ(table().IndexName(), "PriceIndex");
    EXPECT_TRUE(form->sbDirAsc->isChecked());
    EXPECT_EQ(names(), QStringList({"b", "c", "a"}));
    QTest::mouseClick(form->sbDirDesc, Qt::LeftButton);
    EXPECT_EQ(names(), QStringList({"a", "c", "b"}));
    QTest::mouseClick(form->sbDirAsc, Qt::LeftButton);
    QTest::mouseClick(form->sbDirAsc, Qt::LeftButton); // already down: same order again
    EXPECT_TRUE(form->sbDirAsc->isChecked());
    EXPECT_EQ(names(), QStringList({"b", "c", "a"}));

    choose(1); // another column replaces the sort index
    EXPECT_EQ(table().IndexName(), "NameIndex");
    EXPECT_EQ(table().IndexCount(), 1);
    EXPECT_EQ(names(), QStringList({"a", "b", "c"}));

    choose(0);
    EXPECT_EQ(table().IndexName(), "");
    EXPECT_EQ(table().IndexCount(), 0);
    EXPECT_EQ(names(), QStringList({"c", "a", "b"}));
    choose(0);
    EXPECT_EQ(names(), QStringList({"c", "a", "b"}));
}

TEST_F(Sorting, TypedTextSelectsAnEntryOrNone)
{
    form->cbSort->lineEdit()->selectAll();
    QTest::keyClicks(form->cbSort->lineEdit(), "Price");
    EXPECT_EQ(table().IndexName(), "PriceIndex");
    EXPECT_EQ(names(), QStringList({"b", "c", "a"}));
    QTest::keyClicks(form->cbSort->lineEdit(), "x");
    EXPECT_EQ(table().IndexName(), "");
    EXPECT_EQ(names(), QStringList({"c", "a", "b"}));
}

TEST_F(Sorting, EditsArePostedFirstAndLandInTheirSortedPlace)
{
    typeIntoCell(0, 0, "z");
    EXPECT_EQ(table().State(), DataSetState::dsEdit);
    choose(1);
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);
    EXPECT_EQ(names(), QStringList({"a", "b", "z"}));
    typeIntoCell(0, 0, "y"); // "a" becomes "y"
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(names(), QStringList({"b", "y", "z"}));
    EXPECT_EQ(table().RecordCount(), 3);
}

// Qt's model checker watches the grid's model (fatal on a breach) through every kind of
// change in a sorted view, and then a switch to another table.
TEST_F(Sorting, TheGridsModelKeepsQtsContractInASortedView)
{
    choose(1); // by Name: a, b, c
    grid().setFocus();
    grid().setCurrentIndex(grid().model()->index(1, 0));
    QTest::keyClick(&grid(), Qt::Key_Insert);          // a new row before b
    typeIntoCell(1, 0, "z");
    QTest::keyClick(&grid(), Qt::Key_Up);              // posted: moves to the end
    EXPECT_EQ(QStringList({cellText(0, 0), cellText(1, 0), cellText(2, 0), cellText(3, 0)}), QStringList({"a", "b", "c", "z"}));
    typeIntoCell(3, 0, "0");                           // an edit that moves to the top
    QTest::keyClick(&grid(), Qt::Key_Up);
    EXPECT_EQ(cellText(0, 0), "0");
    grid().setCurrentIndex(grid().model()->index(3, 0));
    QTest::keyClick(&grid(), Qt::Key_Down);            // append, then cancel it
    EXPECT_EQ(grid().model()->rowCount(), 5);
    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_EQ(grid().model()->rowCount(), 4);
    prompter->answer(QMessageBox::Ok);
    QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table().RecordCount(), 3);
    QTest::mouseClick(form->sbDirDesc, Qt::LeftButton);
    prompter->answer(QMessageBox::No);
    newTable({{"Other", "Number", "-----"}});
    EXPECT_EQ(grid().model()->columnCount(), 1);
}

TEST_F(Sorting, AClickOnAColumnTitleSortsByIt)
{
    QHeaderView *header = grid().horizontalHeader();
    const auto clickTitle = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    EXPECT_FALSE(header->isSortIndicatorShown());
    clickTitle(0);
    EXPECT_EQ(form->cbSort->currentText(), "Name");
    EXPECT_EQ(names(), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(0); // again: the other direction, through the direction buttons
    EXPECT_TRUE(form->sbDirDesc->isChecked());
    EXPECT_EQ(names(), QStringList({"c", "b", "a"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickTitle(1); // another column: ascending first
    EXPECT_EQ(table().IndexName(), "PriceIndex");
    EXPECT_TRUE(form->sbDirAsc->isChecked());
    EXPECT_EQ(names(), QStringList({"b", "c", "a"}));
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    choose(0); // the no-sort entry takes the indicator away
    EXPECT_FALSE(header->isSortIndicatorShown());

    // Numbers line up on the right, texts on the left (truth values in the middle).
    EXPECT_EQ(grid().model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(grid().model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

// The header's indicator points the way the direction buttons do: up for ascending.
TEST_F(Sorting, TheTitlesArrowPointsAsTheDirectionButtonsDo)
{
    QHeaderView *header = grid().horizontalHeader();
    // The arrow's pixels: the header with the indicator against the header without it, in
    // the right quarter of the sorted section, where the arrow is and the centred title is
    // not. Returns the widths of the arrow's top and bottom rows.
    const auto arrowEnds = [&] {
        const QImage with = header->grab().toImage();
        header->setSortIndicatorShown(false);
        const QImage without = header->grab().toImage();
        header->setSortIndicatorShown(true);
        std::vector<int> widths;
        for (int y = 0; y < with.height(); ++y) {
            int n = 0;
            for (int x = header->sectionSize(0) * 3 / 4; x < header->sectionSize(0); ++x) n += with.pixel(x, y) != without.pixel(x, y);
            if (n > 0) widths.push_back(n);
        }
        return widths.empty() ? std::pair(0, 0) : std::pair(widths.front(), widths.back());
    };
    choose(1);
    ASSERT_TRUE(form->sbDirAsc->isChecked());
    ASSERT_GT(header->sectionSize(0), 80);
    auto [top, bottom] = arrowEnds();
    EXPECT_LT(top, bottom) << "ascending: an arrow up";
    QTest::mouseClick(form->sbDirDesc, Qt::LeftButton);
    std::tie(top, bottom) = arrowEnds();
    EXPECT_GT(top, bottom) << "descending: an arrow down";
}
