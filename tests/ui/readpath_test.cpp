// Reading the grid's model never moves the table's cursor: a proxy and a second view over it
// read every cell right while a record is being edited or inserted.
#include "appfixture.h"

#include "tablemodel.h"

#include <QSortFilterProxyModel>
#include <QTableView>

using namespace zem;
using namespace zem::test;

namespace {

class ReadPath : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        openFile(writeFile("t.zem", "new Array(\"Name\",\"Price\",\"Ok\",\"b\",2,true,\"a\",null,false,\"c\",1.5,null,3);"));
        proxy.setSourceModel(grid().model());
        new QAbstractItemModelTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal, &proxy);
        second.setModel(&proxy);
        second.resize(400, 300);
        second.show();
    }

    // Every cell as the proxy reads it, row by row; null as "<null>".
    std::vector<QStringList> throughProxy()
    {
        std::vector<QStringList> rows;
        for (int r = 0; r < proxy.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < proxy.columnCount(); ++c) {
                const QModelIndex i = proxy.index(r, c);
                cells << (i.data(TableModel::NullRole).toBool() ? QStringLiteral("<null>") : i.data().toString());
            }
            rows.push_back(cells);
        }
        return rows;
    }

    QSortFilterProxyModel proxy;
    QTableView second;
};

} // namespace

TEST_F(ReadPath, AProxyAndASecondViewReadEveryCellWhileARecordIsEdited)
{
    typeIntoCell(1, 0, "edited"); // the record stays in edit state: its row is left only later
    ASSERT_EQ(table().State(), DataSetState::dsEdit);
    ASSERT_EQ(table().RecNo(), 1);
    second.viewport()->repaint(); // paints every row through the proxy
    proxy.sort(0);                // reads every row's name
    EXPECT_EQ(table().RecNo(), 1);
    proxy.sort(-1);
    EXPECT_EQ(throughProxy(), (std::vector<QStringList>{{"b", "2", "true"}, {"edited", "<null>", "false"}, {"c", "1.5", "<null>"}}));
    EXPECT_EQ(table().State(), DataSetState::dsEdit);
    EXPECT_EQ(table().RecNo(), 1);
}

TEST_F(ReadPath, TheRecordBeingInsertedAndTheRowsBelowIt)
{
    grid().setFocus();
    grid().setCurrentIndex(grid().model()->index(1, 0));
    QTest::keyClick(&grid(), Qt::Key_Insert);
    ASSERT_EQ(table().State(), DataSetState::dsInsert);
    second.viewport()->repaint();
    EXPECT_EQ(throughProxy(), (std::vector<QStringList>{{"b", "2", "true"},
                                                        {"<null>", "<null>", "<null>"},
                                                        {"a", "<null>", "false"},
                                                        {"c", "1.5", "<null>"}}));
    EXPECT_EQ(table().RecNo(), 1);
}
