#include "memtable.h"
#include "tablefilereader.h"
#include "tablefilewriter.h"
#include "tablehelpers.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace zem;
using namespace zem::test;

namespace {

bool readBody(const std::string &body, MemTable &t)
{
    return readTableText(QByteArray::fromStdString("/* c */\r\nx = new Array(" + body + ");"), t).ok();
}

struct Kind
{
    QString name;
    FieldType type;
    int size;
    bool operator==(const Kind &) const = default;
};

std::vector<Kind> kinds(MemTable &t)
{
    std::vector<Kind> out;
    for (int i = 0; i < t.FieldCount(); ++i) out.push_back({t.Fields(i).FieldName(), t.Fields(i).DataType(), t.Fields(i).Size()});
    return out;
}

QString writeTemp(QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath("t.zem");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

TEST(TableFileReader, RejectsBadLayoutsWithTheirReasonAndLeavesTheTableAlone)
{
    const struct { std::string text; ReadFailure reason; const char *detail; } cases[] = {
        {"nothing here", rfNoArray, ""},
        {"new array(\"a\",1);", rfNoArray, ""},
        {"Array \"a\",1", rfNoOpenParenthesis, ""},
        {"Array(\"a\",1", rfNoCloseParenthesis, ""},
        {"Array(\"a\",,1)", rfEmptyItem, ""},
        {"Array(\"a\",True,1)", rfUnknownItem, "True"},
        {"Array(\"a\",3x,1)", rfUnknownItem, "3x"},
        {"Array(\"a\",-,1)", rfUnknownItem, "-"},
        {"Array(\"a\",1,)", rfBadColumnCount, ""},
        {"Array(\"a\",1,-1)", rfBadColumnCount, ""},
        {"Array(\"a\",1,0)", rfBadColumnCount, ""},
        {"Array(\"a\",1,-2)", rfBadColumnCount, ""},
        {"Array(\"a\",1,1.0)", rfBadColumnCount, ""},
        {"Array(\"a\",1,'1')", rfBadColumnCount, ""},
        {"Array(1,\"b\",2)", rfNameNotText, ""},
        {"Array(\"a\",2)", rfNameNotText, ""},
        {"Array(\"a\",\"b\",1,2,3,2)", rfRaggedValues, ""},
    };
    MemTable t;
    createTable(t, {{"Keep", FieldType::ftWideString, 5}});
    appendRecord(t, {"me"});
    for (const auto &c : cases) {
        TableReadStatus = {};
        EXPECT_FALSE(readTableText(QByteArray::fromStdString(c.text), t).ok()) << c.text;
        EXPECT_EQ(TableReadStatus.reason, c.reason) << c.text;
        EXPECT_EQ(TableReadStatus.detail, c.detail) << c.text;
        EXPECT_TRUE(t.Active());
        EXPECT_EQ(contents(t), (std::vector<std::vector<QString>>{{"me"}}));
    }
}

TEST(TableFileReader, GrammarQuotesEscapesAndWhitespace)
{
    MemTable t;
    ASSERT_TRUE(readBody("'a' , \"b\"\r\n,\n'x\"y', \"n\\nq\\\\\\\"\\t\\u0041'\",\n1 2 ,\u00a0-.5e1\u2003,\u30002", t));
    t.Open();
    EXPECT_EQ(contents(t), (std::vector<std::vector<QString>>{
                               {"x\"y", "n\r\nq\\\"tu0041'"},
                               {"12", "-.5e1"}})); // a number in a text column keeps its text
    // Text gathered after a closing quote goes to the front of the next item; two quoted
    // items need no comma between them.
    ASSERT_TRUE(readBody("\"a\"\"b\",\"1\"x,\"2\",1", t));
    t.Open();
    EXPECT_EQ(contents(t), (std::vector<std::vector<QString>>{{"b"}, {"1"}, {"x2"}}));
    // Whitespace beyond ASCII before the parenthesis hides the count from a look at the
    // end: the items are laid out again by the count the parse finds.
    ASSERT_TRUE(readBody("'a','b','c','d',\"e\",'f',2\u00a0\u3000", t));
    t.Open();
    EXPECT_EQ(contents(t), (std::vector<std::vector<QString>>{{"c", "d"}, {"e", "f"}}));
    // The count item takes what is left, even inside open quotes.
    TableReadStatus = {};
    EXPECT_FALSE(readBody("\"a\",\"1\",\"x", t));
    EXPECT_EQ(TableReadStatus.reason, rfBadColumnCount);
}

TEST(TableFileReader, InfersKindsAndSizes)
{
    MemTable t;
    ASSERT_TRUE(readBody("\"txt\",\"num\",\"mix\",\"bool\",\"nul\",\"late\","
                         "\"abc\",1,1,true,null,null,"
                         "null,2.5,\"x\",false,null,\"\u00e4\u00e4\","
                         "\"\",-3e2,true,true,null,5,"
                         "6", t));
    EXPECT_EQ(kinds(t), (std::vector<Kind>{{"txt", FieldType::ftWideString, 20},
                                           {"num", FieldType::ftFloat, 0},
                                           {"mix", FieldType::ftWideString, 20},
                                           {"bool", FieldType::ftBoolean, 0},
                                           {"nul", FieldType::ftWideString, 32},
                                           {"late", FieldType::ftWideString, 18}}));
    t.Open();
    EXPECT_EQ(contents(t), (std::vector<std::vector<QString>>{
                               {"abc", "1", "1", "Wahr", "<null>", "<null>"},
                               {"<null>", "2.5", "x", "Falsch", "<null>", "\u00e4\u00e4"},
                               {"", "-300", "true", "Wahr", "<null>", "5"}}));
}

TEST(TableFileReader, QuotedNullIsTextAndUnquotedNullIsNull)
{
    MemTable t;
    ASSERT_TRUE(readBody("\"a\",\"null\",null,1", t));
    t.Open();
    EXPECT_EQ(columnTexts(t, 0), QStringList({"null", "<null>"}));
}

TEST(TableFileReader, BuildFailuresCloseTheTableAndLeaveTheStatus)
{
    const char *bodies[] = {"\"a\",\"A\",1,2,2", "\"\",1,1", "\"a\",e5,1", "\"a\",1e999,1"};
    for (const char *body : bodies) {
        MemTable t;
        createTable(t, {{"Keep", FieldType::ftWideString, 5}});
        TableReadStatus = {};
        TableReadStatus.reason = rfNameNotText;
        TableReadStatus.detail = "before";
        EXPECT_FALSE(readBody(body, t)) << body;
        EXPECT_FALSE(t.Active()) << body;
        EXPECT_EQ(TableReadStatus.reason, rfNameNotText);
    }
    MemTable t;
    ASSERT_TRUE(readBody("\"a\",.,-.e3,1e-999,1", t)); // a lone point reads as zero
    t.Open();
    EXPECT_EQ(columnTexts(t, 0), QStringList({"0", "0", "0"}));
}

TEST(TableFileReader, WrittenTablesReadBackTheSame)
{
    MemTable t;
    createTable(t, {{"Name", FieldType::ftWideString, 40}, {"Price", FieldType::ftFloat}, {"Ok", FieldType::ftBoolean},
                    {"Empty", FieldType::ftFloat}, {"Notes", FieldType::ftWideString, 40}});
    appendRecord(t, {"M\u00fcller \"quoted\" \\ '\u6771\u4eac'", "0.1", "Wahr", std::nullopt, "line\r\nnext"});
    appendRecord(t, {"", "-1E-5", "Falsch", std::nullopt, std::nullopt});
    appendRecord(t, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "a\nb"});
    QTemporaryDir dir;
    const QString path = dir.filePath("rt.zem");
    TableFileWriter(path, TextEncoding::Utf8, QChar(u'"'), t);

    MemTable back;
    ASSERT_TRUE(TableFileReader(path, TextEncoding::Utf8, back));
    EXPECT_FALSE(back.Active());
    back.Open();
    auto expected = contents(t);
    expected[2][4] = "a\r\nb"; // line breaks come back as CR LF
    EXPECT_EQ(contents(back), expected);
    const auto k = kinds(back);
    EXPECT_EQ(k[0].type, FieldType::ftWideString);
    EXPECT_EQ(k[0].size, 38); // 22 characters + 16
    EXPECT_EQ(k[1].type, FieldType::ftFloat);
    EXPECT_EQ(k[2].type, FieldType::ftBoolean);
    EXPECT_EQ(k[3], (Kind{"Empty", FieldType::ftWideString, 32}));
    EXPECT_EQ(k[4].size, 26); // "line\r\nnext" is 10 long; then a null counts as 4

    // No records: every column becomes text of size 32.
    MemTable empty;
    createTable(empty, {{"A", FieldType::ftFloat}, {"B", FieldType::ftBoolean}});
    TableFileWriter(path, TextEncoding::Ansi, QChar(u'"'), empty);
    ASSERT_TRUE(TableFileReader(path, TextEncoding::Ansi, back));
    EXPECT_EQ(kinds(back), (std::vector<Kind>{{"A", FieldType::ftWideString, 32}, {"B", FieldType::ftWideString, 32}}));
    EXPECT_EQ(back.RecordCount(), 0);
}

TEST(TableFileReader, EncodingDecidesHowBytesAreRead)
{
    QTemporaryDir dir;
    // UTF-8 without a byte-order mark read as ANSI: each byte is a character.
    const QByteArray utf8 = "new Array(\"n\",\"\xC3\xA4\xE2\x82\xAC\",1);";
    MemTable t;
    ASSERT_TRUE(TableFileReader(writeTemp(dir, utf8), TextEncoding::Ansi, t));
    t.Open();
    EXPECT_EQ(t.Fields(0).AsString(), QString::fromUtf8("\xC3\x83\xC2\xA4\xC3\xA2\xE2\x80\x9A\xC2\xAC"));
    // With the mark it is UTF-8 whatever was chosen, and the outcome says so.
    const ReadOutcome marked = readTableFile(writeTemp(dir, "\xEF\xBB\xBF" + utf8), TextEncoding::Ansi, t);
    ASSERT_TRUE(marked.ok());
    EXPECT_EQ(marked.encoding, TextEncoding::Utf8);
    t.Open();
    EXPECT_EQ(t.Fields(0).AsString(), QStringLiteral("\u00e4\u20ac"));

    const QString ansiPath = writeTemp(dir, "new Array(\"n\",\"\xE4\x80\",1);");
    ASSERT_TRUE(TableFileReader(ansiPath, TextEncoding::Ansi, t));
    t.Open();
    EXPECT_EQ(t.Fields(0).AsString(), QStringLiteral("\u00e4\u20ac"));
    TableReadStatus = {};
    try {
        TableFileReader(ansiPath, TextEncoding::Utf8, t);
        FAIL();
    } catch (const NotUtf8Error &e) {
        EXPECT_TRUE(e.message().contains("t.zem"));
        EXPECT_TRUE(e.message().contains("offset 15")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("saved in ANSI")) << e.message().toStdString();
        EXPECT_FALSE(e.endsInsideCharacter());
    }
    EXPECT_EQ(TableReadStatus.reason, rfNone);
    EXPECT_THROW(TableFileReader(dir.filePath("missing.zem"), TextEncoding::Utf8, t), ZemError);
}

// A file cut off inside a character is told apart from one in another encoding: only the
// last bytes starting a sequence that the end cuts short count as cut off.
TEST(TableFileReader, AFileEndingInsideACharacterSaysItMayBeIncomplete)
{
    QTemporaryDir dir;
    MemTable t;
    const QByteArray start = "new Array(\"n\",\"x\",1);";
    const struct
    {
        QByteArray tail;
        bool cutOff;
    } cases[] = {
        {"\xC3", true},           // two-byte sequence, one byte left
        {"\xE2\x82", true},       // three-byte sequence, two left
        {"\xF0\x9F\x98", true},   // four-byte sequence, three left
        {"\xE0\x80", false},      // not a possible second byte after E0
        {"\xE4x", false},          // ANSI-like: a lead byte followed by ASCII
        {"\xE4", true},            // a lone lead byte at the very end reads as cut off
        {"\xFF", false},           // never a lead byte
    };
    for (const auto &c : cases) {
        const bool expectCut = c.cutOff;
        try {
            TableFileReader(writeTemp(dir, start + c.tail), TextEncoding::Utf8, t);
            ADD_FAILURE() << c.tail.toHex().toStdString();
        } catch (const NotUtf8Error &e) {
            EXPECT_EQ(e.endsInsideCharacter(), expectCut) << c.tail.toHex().toStdString();
            EXPECT_EQ(e.message().contains("ends inside a character and may be incomplete"), expectCut) << e.message().toStdString();
        }
    }
}

// A file of many megabytes has its UTF-8 checked while it is read: the same verdict, at the
// same offset, wherever the bad byte lies among the pieces.
TEST(TableFileReader, LargeFilesAreCheckedWhileTheyAreRead)
{
    QTemporaryDir dir;
    QByteArray text = "new Array(\"Name\"";
    const QByteArray cell = ",\"\xC3\xA4\xE2\x82\xAC text of a record\"";
    while (text.size() < (qsizetype{10} << 20)) text += cell;
    text += ",1);";
    MemTable t;
    ASSERT_TRUE(TableFileReader(writeTemp(dir, text), TextEncoding::Utf8, t));
    EXPECT_EQ(t.RecordCount(), (text.size() - 20) / cell.size());
    // A report that ends the read (a cancelled progress window) leaves the table alone.
    const auto stop = [](qint64, qint64) { throw TaskCancelled(); };
    EXPECT_THROW(readTableFile(writeTemp(dir, "new Array(\"A\",1);" + text.mid(10)), TextEncoding::Utf8, t, stop), TaskCancelled);
    EXPECT_EQ(t.RecordCount(), (text.size() - 20) / cell.size());
    for (const qsizetype at : {qsizetype{100}, text.size() / 2 + 1, text.size() - 12}) {
        QByteArray bad = text;
        bad[at] = '\xFF';
        try {
            TableFileReader(writeTemp(dir, bad), TextEncoding::Utf8, t);
            ADD_FAILURE() << at;
        } catch (const ZemError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("offset %1)").arg(at))) << e.message().toStdString();
        }
    }
}

TEST(TableFileReader, AByteOrderMarkInsideTheArrayIsText)
{
    MemTable t;
    ASSERT_TRUE(readBody("\"\xEF\xBB\xBF\",\"\xEF\xBB\xBFx\",1", t));
    t.Open();
    EXPECT_EQ(t.Fields(0).FieldName(), QStringLiteral("\ufeff"));
    EXPECT_EQ(t.Fields(0).AsString(), QStringLiteral("\ufeffx"));
}

TEST(TableFileReader, FailuresTellTheirCauseAndWhere)
{
    MemTable t;
    const struct { const char *body; ReadFailure reason; qint64 offset; const char *message; } cases[] = {
        {"\"a\",,1", rfEmptyItem, 27, "Two commas follow each other with no item between them."},
        {"\"a\",True,1", rfUnknownItem, 31, "An unquoted item is no number, true, false or null. The item reads \"True\"."},
        {"\"a\",\"A\",2", rfNone, -1, "The column name \"A\" is used twice (columns 1 and 2), ignoring case."},
        {"\"a\",\"\",2", rfNone, -1, "Column 2 has an empty name."},
        {"\"a\",\"b\",1,1e999,2", rfNone, -1, "The number 1e999 in row 1 of column \"b\" cannot be read as a number."},
    };
    for (const auto &c : cases) {
        TableReadStatus = {};
        const ReadOutcome outcome = readTableText(QByteArray("/* c */\r\nx = new Array(") + c.body + ");", t);
        EXPECT_FALSE(outcome.ok()) << c.body;
        EXPECT_EQ(outcome.reason, c.reason) << c.body;
        EXPECT_EQ(outcome.offset, c.offset) << c.body;
        EXPECT_EQ(outcome.message, c.message) << c.body;
        EXPECT_EQ(TableReadStatus.reason, c.reason) << "the build stage leaves the status alone: " << c.body;
    }
}

TEST(TableFileReader, ManyColumnsReadInLinearTime)
{
    // 100,000 names, each compared ignoring case with all others: a quadratic check would
    // take most of a minute here.
    QByteArray text = "new Array(";
    const int columns = 100000;
    for (int c = 0; c < columns; ++c) text += "\"Col" + QByteArray::number(c) + "\",";
    for (int c = 0; c < columns; ++c) text += QByteArray::number(c % 7) + ",";
    text += QByteArray::number(columns) + ");";
    MemTable t;
    ASSERT_TRUE(readTableText(text, t).ok());
    t.Open();
    EXPECT_EQ(t.FieldCount(), columns);
    EXPECT_EQ(t.Fields(columns - 1).FieldName(), "Col99999");
    EXPECT_EQ(t.RecordCount(), 1);
}

namespace {

// A pipe that never ends, as /dev/zero or a FIFO fed by a runaway writer.
class EndlessDevice : public QIODevice
{
public:
    EndlessDevice() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 served = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        std::memset(data, 'x', static_cast<std::size_t>(maxSize));
        served += maxSize;
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

} // namespace

TEST(TableFileReader, InputPastTheLimitIsRefusedAsItIsRead)
{
    EndlessDevice endless;
    try {
        readWholeDevice(endless, "pipe", 1 << 20);
        FAIL();
    } catch (const ZemError &error) {
        EXPECT_EQ(error.message(), "The file \"pipe\" is too large: a table file holds less than 1048576 bytes.");
    }
    EXPECT_LE(endless.served, 1 << 20);
    QBuffer small;
    small.setData("new Array(\"a\",1);");
    small.open(QIODevice::ReadOnly);
    EXPECT_EQ(readWholeDevice(small, "small", 1 << 20), "new Array(\"a\",1);");
}
