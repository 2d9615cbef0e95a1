/*
 * Checks the text the table file writer makes from a MemTable: a fixed head, a line of quoted
 * field names, one line per record with a comma after each cell, and a closing line with the field
 * count. recordAtATime is a plain cursor walk that serves as the reference for buildTableFileText,
 * across random tables in every sort order, both encodings and several quote marks. Other tests
 * cover appendEscaped, the ANSI conversion, a writeTableFileText walk ended by a failing sink or a
 * cancel, the errors TableFileWriter raises, and the FileIdentity that saving and reading return.
 */
#include "codepage.h"
#include "memtable.h"
#include "numbertext.h"
#include "tablefilereader.h"
#include "tablefilewriter.h"
#include "tablehelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zem;
using namespace zem::test;

namespace {

// The fixed opening of every expected file; in UTF-8 it follows the byte order mark, and the names
// line, the record lines and the count line come after it.
const std::string kHead = "/* Zemlar Table Format 1.0 */\r\nzemTables[zemTables.length] = new Array(\r\n";
const std::string kBom = "\xEF\xBB\xBF";

// Quotes with the double quotation mark, so every expected text below uses " around names and
// texts.
std::string build(MemTable &t, TextEncoding enc = TextEncoding::Utf8) { return buildTableFileText(t, enc, QChar(u'"')); }

// Gives only the escaped body, without the surrounding quote marks the written file adds.
std::string escaped(const std::string &text)
{
    std::string out;
    appendEscaped(out, text, "\"");
    return out;
}

} // namespace

// With no records the file still has the head, the names line and the count line, here "2);" for
// two fields.
TEST(TableFileWriter, EmptyTableHasFourLinesAndAlwaysABomInUtf8)
{
    MemTable t;
    createTable(t, {{"A", FieldType::ftWideString, 5}, {"B", FieldType::ftWideString, 5}});
    // UTF-8 output always starts with the mark, even for an empty table, while the ANSI
    // expectation starts straight at kHead.
    EXPECT_EQ(build(t), kBom + kHead + "\"A\",\"B\",\r\n2);\r\n");
    EXPECT_EQ(build(t, TextEncoding::Ansi), kHead + "\"A\",\"B\",\r\n2);\r\n");
}

TEST(TableFileWriter, EscapesBackslashQuoteAndEveryKindOfLineBreak)
{
    // A backslash or the quote gets a backslash in front, and each line break becomes \n. CR LF
    // counts as one break, and a lone CR or a lone LF counts as one too, so "\r\n\r" gives two
    // breaks. Tabs, apostrophes and non-ASCII bytes pass through unchanged.
    const struct { std::string in, out; } cases[] = {
        {"5\"\\", "5\\\"\\\\"},
        {"a\r\nb\n\rc\nd\re", "a\\nb\\nc\\nd\\ne"},
        {"\r\n\r\n", "\\n\\n"},
        {"\n\r\n\r", "\\n\\n\\n"}, // the CR belongs to the CR LF pair first
        {"\r\n\r", "\\n\\n"},
        {"tab\t'single' \xC3\xA4", "tab\t'single' \xC3\xA4"},
    };
    // The input is streamed after the check, so a failing case names itself.
    for (const auto &c : cases) EXPECT_EQ(escaped(c.in), c.out) << c.in;
}

TEST(TableFileWriter, WritesEachKindNullsAndEmptyTextsInFieldAndIndexOrder)
{
    MemTable t;
    createTable(t, {{"T", FieldType::ftWideString, 20}, {"N", FieldType::ftFloat}, {"B", FieldType::ftBoolean}, {"I", FieldType::ftInteger}});
    // The three records cover every kind, a null in each column and one empty text, which must
    // come out as "" and not as null.
    appendRecord(t, {"x", "0.3", "Wahr", "-5"});
    appendRecord(t, {"", std::nullopt, "Falsch", std::nullopt});
    appendRecord(t, {std::nullopt, "1E20", std::nullopt, "7"});
    t.First();
    t.Edit();
    t.Fields(1).SetAsFloat(0.1 + 0.2);
    // build is called while an edit is still open, and it has to throw instead of writing the
    // record's stored value.
    EXPECT_THROW(build(t), ZemError) << "an edit in progress is never silently left out";
    t.Post();
    // A descending index on N decides the record order: 1E20 comes first, then the record whose N
    // is written as 0.3, and the null N comes last.
    t.AddIndex("NIndex", "N", IndexOption::ixDescending);
    t.SetIndexName("NIndex");
    t.MoveField(3, 0);
    // The count on the last line is the number of fields (4), not the number of records (3).
    const std::string expected = kBom + kHead + "\"I\",\"T\",\"N\",\"B\",\r\n"
                                                "7,null,1E20,null,\r\n"
                                                "-5,\"x\",0.3,true,\r\n"
                                                "null,\"\",null,false,\r\n"
                                                "4);\r\n";
    // The cursor is moved first, so the check below can show that building leaves RecNo where it
    // was.
    t.MoveTo(1);
    EXPECT_EQ(build(t), expected);
    EXPECT_EQ(t.RecNo(), 1) << "the table is only read";
    t.Close();
    // The same text comes out after Close, so the records are read from storage and not through
    // the open cursor.
    EXPECT_EQ(build(t), expected) << "a closed table keeps its records";
    EXPECT_FALSE(t.Active());
}

TEST(TableFileWriter, AnsiReplacesWhatTheCodePageCannotHold)
{
    MemTable t;
    createTable(t, {{"Stra\u00dfe", FieldType::ftWideString, 20}});
    appendRecord(t, {QStringLiteral("\u00e4\u20ac\u6771")});
    // The field name and the first two characters each become one code page byte, while the third
    // has no place in the code page and is written as '?'.
    EXPECT_EQ(build(t, TextEncoding::Ansi), kHead + "\"Stra\xDF" "e\",\r\n\"\xE4\x80?\",\r\n1);\r\n");
}

TEST(TableFileWriter, TableWithoutColumnsWritesEmptyLines)
{
    MemTable t;
    createTable(t, {});
    t.Append();
    t.Post();
    // With no fields the names line is only CR LF, the one posted record is an empty line, and the
    // count is 0.
    EXPECT_EQ(build(t, TextEncoding::Ansi), kHead + "\r\n\r\n0);\r\n");
    // An appended record that is never posted must not add a line, so the expected text stays the
    // same.
    t.Append();
    t.Edit(); // untouched: still one record once walking drops it
    EXPECT_EQ(build(t, TextEncoding::Ansi), kHead + "\r\n\r\n0);\r\n");
}

TEST(TableFileWriter, FailedWriteOnAFullDiskLeavesTheOldFileIntact)
{
    // Needs root, because it mounts a 256 KiB tmpfs that is too small for the second write.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mountPoint = dir.filePath("small");
    QDir().mkpath(mountPoint);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", mountPoint}) != 0)
        GTEST_SKIP() << "cannot mount tmpfs here";
    const QString file = mountPoint + "/t.zem";
    MemTable t;
    createTable(t, {{"T", FieldType::ftWideString, 2000}});
    appendRecord(t, {"old"});
    // The first, small write succeeds, and its bytes are kept as the baseline the failed write
    // must not touch.
    TableFileWriter(file, TextEncoding::Utf8, QChar(u'"'), t);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // 400 texts of 1000 bytes make about 400,000 bytes, more than 262,144, so the write runs out
    // of space.
    for (int i = 0; i < 400; ++i) appendRecord(t, {QString(1000, u'x')});
    try {
        TableFileWriter(file, TextEncoding::Utf8, QChar(u'"'), t);
        ADD_FAILURE() << "the write should fail";
    } catch (const ZemError &e) {
        // The error message has to name the file that could not be written.
        EXPECT_TRUE(e.message().contains("t.zem")) << e.message().toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After the failed write, the file still holds exactly the bytes of the earlier save.
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // Unmounted before dir goes out of scope, because QTemporaryDir removes its directory when it
    // is destroyed.
    QProcess::execute("umount", {mountPoint});
}

TEST(TableFileWriter, UnwritablePlaceRaisesAnErrorNamingTheFile)
{
    MemTable t;
    createTable(t, {{"T", FieldType::ftWideString, 5}});
    try {
        // The parent directory does not exist, so opening the file fails, and the error has to
        // name it.
        TableFileWriter("/nonexistent-dir/x.zem", TextEncoding::Utf8, QChar(u'"'), t);
        FAIL();
    } catch (const ZemError &e) {
        EXPECT_TRUE(e.message().contains("x.zem"));
    }
}

namespace {

// The file as a walk of the cursor writes it, one record at a time through the fields.
std::string recordAtATime(MemTable &t, TextEncoding encoding, const std::string &quote = "\"")
{
    // Puts the escaped text between the chosen quote on both sides, in the same way as the names
    // and texts the writer quotes.
    const auto quoted = [&quote](const std::string &text) {
        std::string out = quote;
        appendEscaped(out, text, quote);
        return out + quote;
    };
    // Built without the mark; the mark or the ANSI conversion is applied to the whole text at the
    // end, head included.
    std::string out = kHead;
    for (int f = 0; f < t.FieldCount(); ++f) out += quoted(t.Fields(f).FieldName().toStdString()) + ",";
    out += "\r\n";
    // Walks the cursor from First to Eof, so the records follow the active index, just as they do
    // in the writer's output.
    for (t.First(); !t.Eof(); t.Next()) {
        for (int f = 0; f < t.FieldCount(); ++f) {
            const Field &field = t.Fields(f);
            // Picks the form per cell: null first, then floats through appendNumber, whole numbers
            // in decimal, truth values as true/false, and everything else as quoted text.
            if (field.IsNull()) out += "null";
            else if (field.DataType() == FieldType::ftFloat) appendNumber(out, field.AsFloat());
            else if (field.DataType() == FieldType::ftInteger) out += std::to_string(field.AsInteger());
            else if (field.DataType() == FieldType::ftBoolean) out += field.AsBoolean() ? "true" : "false";
            else out += quoted(field.AsString().toStdString());
            out += ",";
        }
        out += "\r\n";
    }
    out += std::to_string(t.FieldCount()) + ");\r\n";
    if (encoding == TextEncoding::Ansi) return utf8ToAnsi(out).toStdString();
    return kBom + out;
}

} // namespace

TEST(TableFileWriter, BlocksOnBothCoresWriteTheBytesOfARecordAtATime)
{
    // Seed 0, so the tables are the same on every run; every size and sort order the helper makes
    // is checked in both encodings.
    forRandomTablesInEveryOrder(0, [](MemTable &t, int, bool) {
        for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Ansi}) {
            const std::string blocks = build(t, encoding);
            const std::string reference = recordAtATime(t, encoding);
            // A plain boolean assertion plus firstDifference, so a mismatch between large files
            // prints only the bytes where they part.
            ASSERT_TRUE(blocks == reference) << firstDifference(blocks, reference);
        }
    });
}

TEST(TableFileWriter, TextsCopiedAsTheyAreKeepTheEscapes)
{
    // Blocks whose texts need no escape but for one, with each quote mark: the texts that
    // are copied as they are and the one that is escaped both come out as the format says.
    MemTable t;
    createTable(t, {{"T", FieldType::ftWideString, 20}, {"N", FieldType::ftFloat}});
    // Of 9000 records, every third text is null and the rest need no escape, so long stretches of
    // texts can be copied unchanged.
    for (int r = 0; r < 9000; ++r) {
        QString text = r % 3 == 0 ? QString() : QStringLiteral("plain %1 \u00e4").arg(r);
        // Only this record holds an apostrophe, a double quotation mark, the third quote mark and
        // a backslash, so whichever quote is chosen, exactly one record needs escaping.
        if (r == 5000) text = QStringLiteral("it's \"q\" \u00bb\\");
        appendRecord(t, {text, QString::number(r * 0.25)});
    }
    // The third quote mark is not ASCII, so the reference gets its UTF-8 bytes as the quote text.
    for (const QChar quote : {QChar(u'"'), QChar(u'\''), QChar(u'\u00bb')}) {
        const std::string blocks = buildTableFileText(t, TextEncoding::Utf8, quote);
        const std::string reference = recordAtATime(t, TextEncoding::Utf8, QString(quote).toStdString());
        ASSERT_TRUE(blocks == reference) << firstDifference(blocks, reference);
    }
}

TEST(TableFileWriter, AFailingSinkOrACancelEndsTheWalk)
{
    MemTable t;
    // 40,000 records from seed 3 make a file long enough to be handed to the sink in several
    // pieces.
    fillRandomTable(t, 40000, 3);
    int pieces = 0;
    EXPECT_THROW(writeTableFileText(t, TextEncoding::Utf8, QChar(u'"'),
                                    [&](std::string_view) {
                                        // The sink throws on its third piece; pieces staying at 3
                                        // shows the walk stops calling the sink once it fails.
                                        if (++pieces == 3) throw ZemError("disk full");
                                    }),
                 ZemError);
    EXPECT_EQ(pieces, 3) << "nothing is written after the failure";
    long long reported = -1;
    EXPECT_THROW(writeTableFileText(t, TextEncoding::Utf8, QChar(u'"'), [](std::string_view) {},
                                    [&](long long done, long long total) {
                                        // The total reported is the record count, and the done
                                        // value is compared against it.
                                        EXPECT_EQ(total, 40000);
                                        reported = done;
                                        // Throwing TaskCancelled at the first report past zero has
                                        // to end the walk, with the exception passing out
                                        // unchanged.
                                        if (done > 0) throw TaskCancelled();
                                    }),
                 TaskCancelled);
    EXPECT_GT(reported, 0);
}

// Saving and opening take the file's identity on the way, with no second read: it must be
// the one a reading of the whole file gives, or every later check would see a change.
TEST(TableFileWriter, SavingAndOpeningTellTheFilesIdentity)
{
    QTemporaryDir dir;
    MemTable t;
    createTable(t, {{"Name", FieldType::ftWideString}, {"Price", FieldType::ftFloat}});
    for (int i = 0; i < 3000; ++i) appendRecord(t, {QStringLiteral("record %1 \u00e4").arg(i), QString::number(i * 7)});
    const QString path = dir.filePath(QStringLiteral("t.zem"));
    const FileIdentity written = TableFileWriter(path, TextEncoding::Utf8, QChar(u'"'), t);
    EXPECT_TRUE(written.exists);
    // The identity returned by the save must equal the one identifyFile works out from the file on
    // disk.
    EXPECT_EQ(written, identifyFile(path));
    MemTable read;
    const ReadOutcome outcome = readTableFile(path, TextEncoding::Utf8, read);
    ASSERT_TRUE(outcome.ok());
    // The read likewise has to report the identity that identifyFile works out separately.
    EXPECT_EQ(outcome.identity, identifyFile(path));
    EXPECT_EQ(read.TotalRecordCount(), 3000);
}
