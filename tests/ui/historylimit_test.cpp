// The record history holds at most its memory limit: the oldest steps go, the table stays.
#include "recordhistory.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

namespace {

class HistoryLimit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createTable(t, {{"Name", FieldType::ftWideString, 100}, {"N", FieldType::ftFloat}});
        // The history watches t from here on, so each append and each posted edit below becomes
        // one step.
        history.attach(&t);
    }
    void edit(int row, const QString &name)
    {
        t.MoveTo(row);
        t.Edit();
        t.Fields(0).SetAsString(name);
        t.Post();
    }

    MemTable t;
    RecordHistory history;
};

} // namespace

TEST_F(HistoryLimit, TheOldestStepsGoTheTableAndTheNewestStay)
{
    for (int i = 0; i < 10; ++i) appendRecord(t, {QStringLiteral("r%1").arg(i), QString::number(i)});
    history.setClean(); // as a save does
    for (int i = 0; i < 10; ++i) edit(i, QString(60, QChar(u'a' + i)));
    const std::size_t all = history.memoryUsed();
    // Ten appends and ten edits make 20 steps.
    ASSERT_EQ(history.stack().count(), 20);

    // Lowering the limit to a third drops steps from the oldest end until the total fits.
    history.setMemoryLimit(all / 3);
    EXPECT_LE(history.memoryUsed(), all / 3);
    EXPECT_GT(history.stack().count(), 0);
    EXPECT_LT(history.stack().count(), 20);
    EXPECT_FALSE(history.stack().isClean()) << "the saved state was among the dropped steps";
    const auto before = contents(t);
    EXPECT_EQ(before[9][0], QString(60, u'j')) << "dropping steps leaves the table alone";

    // What is kept still undoes, newest first, and no further than it reaches.
    const int kept = history.stack().count();
    for (int i = 0; i < kept; ++i) history.undo();
    EXPECT_FALSE(history.stack().canUndo());
    // Row 9 still exists after every kept step is undone, which shows that no append survived the
    // limit; edit 9, the newest, is reverted.
    EXPECT_EQ(contents(t)[9][0], "r9");
    EXPECT_EQ(contents(t)[0][0], QString(60, u'a')) << "the oldest edit was dropped, so it stays";
    for (int i = 0; i < kept; ++i) history.redo();
    EXPECT_EQ(contents(t), before);
}

TEST_F(HistoryLimit, AKeptSavedStateAndAGroupSurvive)
{
    for (int i = 0; i < 4; ++i) appendRecord(t, {QStringLiteral("r%1").arg(i), QString::number(i)});
    history.beginGroup(QStringLiteral("Paste"));
    edit(0, QStringLiteral("x"));
    edit(1, QStringLiteral("y"));
    history.endGroup();
    history.setClean();
    edit(2, QStringLiteral("z"));
    // The history holds four appends, the group as one step and the last edit, six in all; a limit
    // one byte short drops the oldest append and leaves 5.
    history.setMemoryLimit(history.memoryUsed() - 1); // the first append goes
    EXPECT_EQ(history.stack().count(), 5);
    history.undo();
    EXPECT_TRUE(history.stack().isClean()) << "the saved state moved with its steps";
    history.undo(); // the group: both edits
    EXPECT_EQ(contents(t)[0][0], "r0");
    EXPECT_EQ(contents(t)[1][0], "r1");
}
