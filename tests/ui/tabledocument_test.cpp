// The document on its own, without a window: what each operation leaves and tells.
#include "csvreader.h"
#include "csvwriter.h"
#include "datamodule.h"
#include "recordhistory.h"
#include "restructure.h"
#include "tabledocument.h"
#include "tablehelpers.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

namespace {

// Works on a TableDocument over its own data module, with a spy on each of the document's four
// signals to count what every operation announces.
class DocumentAlone : public ::testing::Test
{
protected:
    // Writes the bytes to a file in the temporary folder and returns its full path for open().
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QTemporaryDir dir;
    Tdm1 dm;
    // Members are built in declaration order: dm before the document that uses it, and the
    // document before the spies that connect to it.
    TableDocument doc{dm};
    QSignalSpy replaced{&doc, &TableDocument::tableReplaced};
    QSignalSpy givenUp{&doc, &TableDocument::tableAboutToBeReplaced};
    QSignalSpy renamed{&doc, &TableDocument::fileNameChanged};
    QSignalSpy modified{&doc, &TableDocument::modifiedChanged};
};

} // namespace

TEST_F(DocumentAlone, OpenEditSaveAndTheSignalsOnTheWay)
{
    // The first three bytes are the UTF-8 byte order mark, which open() reports as
    // TextEncoding::Utf8.
    const QString path = writeFile("a.zem", "\xEF\xBB\xBFnew Array(\"Name\",\"Price\",\"b\",2,\"a\",null,2);");
    const ReadOutcome outcome = doc.open(path);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(doc.CurrentTable(), dm.cdsZEM1);
    EXPECT_EQ(doc.CurrentFileName(), path);
    EXPECT_EQ(doc.CurrentEncoding(), TextEncoding::Utf8);
    // One successful open announces one give-up, one replacement and one new name.
    EXPECT_EQ(givenUp.count(), 1);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_FALSE(doc.isModified());

    MemTable &t = *doc.CurrentTable();
    t.First();
    t.Edit();
    t.Fields(0).SetAsString(QStringLiteral("c"));
    t.Post();
    EXPECT_TRUE(doc.isModified());
    // The first posted edit flips the modified state once, to true; saving flips it back to false.
    ASSERT_EQ(modified.count(), 1);
    EXPECT_TRUE(modified.last().at(0).toBool());

    doc.save(path);
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(modified.last().at(0).toBool());
    // The edited first record now reads "c", and the records are written with CRLF between them.
    EXPECT_TRUE(readFile(path).contains("\"c\",2,\r\n\"a\",null,"));
    EXPECT_EQ(doc.CurrentFileName(), path) << "saving to a name does not rename the document";
}

TEST_F(DocumentAlone, AFailedOpenGivesUpTheTableAndKeepsTheName)
{
    const QString good = writeFile("good.zem", "new Array(\"A\",1,1);");
    ASSERT_TRUE(doc.open(good).ok());
    const ReadOutcome outcome = doc.open(writeFile("bad.zem", "no array here"));
    EXPECT_EQ(outcome.reason, rfNoArray);
    // The second open gives up the good table, so givenUp reaches 2, but nothing replaces it and
    // replaced stays 1.
    EXPECT_EQ(givenUp.count(), 2);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(doc.CurrentFileName(), good);
    EXPECT_EQ(doc.history().table(), nullptr) << "nothing records changes to a table that is not shown";
}

TEST_F(DocumentAlone, NewImportAndRestructureMoveBetweenTheTwoTables)
{
    doc.newTable({{QStringLiteral("A"), FieldType::ftWideString, 10}});
    EXPECT_EQ(doc.CurrentTable(), dm.cdsZEM1);
    EXPECT_TRUE(doc.CurrentFileName().isEmpty());
    appendRecord(*doc.CurrentTable(), {QStringLiteral("12")});

    // Each row maps an old field to a new name, type and size; the text 12 survives the change to
    // a Number field, and the rebuilt table is the other of the module's two tables.
    doc.restructure({{QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("Number"), QString()}});
    EXPECT_EQ(doc.CurrentTable(), dm.cdsZEM2);
    EXPECT_EQ(contents(*doc.CurrentTable()), (std::vector<std::vector<QString>>{{"12"}}));
    EXPECT_EQ(doc.history().table(), dm.cdsZEM2) << "a new history for the rebuilt table";

    const QString csvPath = dir.filePath("out.csv");
    doc.exportCsv(csvPath, CsvWriteSettings{});
    EXPECT_TRUE(readFile(csvPath).contains("12"));

    CsvTable csv;
    ASSERT_TRUE(readCsv(QByteArray("X;Y\r\n1;2\r\n"), CsvReadSettings{}, csv));
    doc.importCsv(std::move(csv));
    EXPECT_EQ(doc.CurrentTable(), dm.cdsZEM1);
    EXPECT_EQ(doc.CurrentTable()->FieldCount(), 2);
    // newTable, restructure and importCsv each replaced the table: 3.
    EXPECT_EQ(replaced.count(), 3);
}

TEST_F(DocumentAlone, ARefusedRestructureKeepsTheDocument)
{
    doc.newTable({{QStringLiteral("A"), FieldType::ftWideString, 10}});
    appendRecord(*doc.CurrentTable(), {QStringLiteral("x")});
    // Two new fields made from A, named B and b, make restructure throw; the document still shows
    // cdsZEM1 with its one record.
    EXPECT_THROW(doc.restructure({{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("String"), QStringLiteral("5")},
                                  {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("String"), QStringLiteral("5")}}),
                 ZemError);
    EXPECT_EQ(doc.CurrentTable(), dm.cdsZEM1);
    EXPECT_EQ(contents(*doc.CurrentTable()), (std::vector<std::vector<QString>>{{"x"}}));
}
