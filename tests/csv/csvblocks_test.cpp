// The block reader against the whole text read at once: every cut of the bytes (inside a
// quoted field, a doubled quotation mark, CR LF, a longer delimiter, a UTF-8 or UTF-16
// character) must give the same table and the same problems.
#include "codepage.h"
#include "csvdecoder.h"
#include "csvfilereader.h"
#include "csvfuzzsettings.h"
#include "csvparser.h"
#include "zemerror.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zem;

namespace {

// Everything a read produced, cells as texts, so two reads compare in one assertion.
struct Shape
{
    std::vector<QString> names;
    std::vector<std::vector<QByteArray>> columns;
    std::vector<int> sizes;
    std::uint32_t rows = 0;
    std::size_t width = 0;
    std::uint64_t fields = 0;
    bool overBudget = false;
    bool operator==(const Shape &) const = default;
};

Shape shapeOf(const CsvTable &csv)
{
    Shape shape{csv.names, {}, csv.sizes, csv.rows, csv.width, csv.fields, csv.overBudget};
    for (const ColumnData &column : csv.columns) {
        auto &texts = shape.columns.emplace_back();
        for (std::size_t r = 0; r < column.cells.size(); ++r) {
            const std::string_view text = csvText(csv, column, r);
            texts.emplace_back(text.data(), static_cast<qsizetype>(text.size()));
        }
    }
    return shape;
}

std::string describe(const Shape &s)
{
    std::string text = "rows " + std::to_string(s.rows) + " width " + std::to_string(s.width) + ":";
    for (const auto &column : s.columns) {
        text += " [";
        for (const QByteArray &cell : column) text += cell.toStdString() + "|";
        text += "]";
    }
    return text;
}

struct Read
{
    Shape shape;
    CsvEncoding encoding;
    QString problem;
    std::size_t invalidBytes;
    bool operator==(const Read &) const = default;
};

// The whole text at once: the reference.
Read wholeRead(const QByteArray &bytes, const CsvReadSettings &settings, std::optional<CsvEncoding> forced, std::uint32_t maxRows)
{
    const CsvText text = decodeCsv(bytes, forced);
    CsvTable csv;
    readCsv(text.utf8, settings, csv, maxRows);
    return {shapeOf(csv), text.encoding, text.problem, text.invalidBytes};
}

// Decoder and parser fed the bytes in blocks of the given size, on one thread.
Read blockRead(const QByteArray &bytes, const CsvReadSettings &settings, std::optional<CsvEncoding> forced, std::uint32_t maxRows,
               std::size_t block)
{
    CsvTable csv;
    for (bool again = false;; again = true) {
        CsvDecoder decoder(again ? std::optional(CsvEncoding::Ansi) : forced);
        CsvParser parser(settings, csv, maxRows, static_cast<std::uint64_t>(bytes.size()));
        const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        std::string text;
        for (std::size_t at = 0; !parser.full() && !decoder.restartNeeded();) {
            const std::size_t piece = std::min(block, all.size() - at);
            const bool atEnd = at + piece == all.size();
            text.clear();
            decoder.decode(all.substr(at, piece), atEnd, &text);
            if (decoder.restartNeeded()) break;
            parser.feed(text, atEnd);
            at += piece;
            if (atEnd) break;
        }
        if (!decoder.restartNeeded()) return {shapeOf(csv), decoder.encoding(), decoder.problem(), decoder.invalidBytes()};
    }
}

// The file reader on a device, in blocks (on two threads once the input has several).
Read deviceRead(const QByteArray &bytes, const CsvReadSettings &settings, std::optional<CsvEncoding> forced, std::uint32_t maxRows,
                std::size_t block)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvTable csv;
    CsvDecoding decoding;
    CsvFileReadOptions options{forced, maxRows, block};
    EXPECT_TRUE(readCsvDevice(buffer, QStringLiteral("buffer"), settings, csv, &decoding, options));
    return {shapeOf(csv), decoding.encoding, decoding.problem, decoding.invalidBytes};
}

// The settings a fuzz input's first byte selects, and the fuzzer's small cell budget.
CsvReadSettings settingsFor(unsigned char mode)
{
    CsvReadSettings settings = csvFuzzSettings(mode);
    if (mode & 0x40) settings.cellBudget = 64;
    return settings;
}

QByteArray utf16(const QByteArray &utf8, bool little)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char lo = static_cast<char>(u & 0xFF);
        const char hi = static_cast<char>(u >> 8);
        bytes.append(little ? lo : hi).append(little ? hi : lo);
    }
    return bytes;
}

// The same text in each encoding the input allows, with the encoding to force.
std::vector<std::pair<QByteArray, std::optional<CsvEncoding>>> encodings(const QByteArray &bytes)
{
    std::vector<std::pair<QByteArray, std::optional<CsvEncoding>>> out = {{bytes, std::nullopt}, {bytes, CsvEncoding::Utf8}};
    const QByteArray utf8 = decodeCsv(bytes).utf8;
    if (utf8.isEmpty()) return out;
    out.emplace_back(utf16(utf8, true), std::nullopt);
    out.emplace_back(utf16(utf8, false), std::nullopt);
    const std::string_view view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // Code page bytes that begin like a mark would read as one: left out.
    if (utf8FitsAnsi(view) && !utf8.startsWith("\xC3\xAF\xC2\xBB\xC2\xBF") && !utf8.startsWith("\xC3\xBF\xC3\xBE") &&
        !utf8.startsWith("\xC3\xBE\xC3\xBF"))
        out.emplace_back(utf8ToAnsi(view), CsvEncoding::Ansi);
    return out;
}

} // namespace

TEST(CsvBlocks, EveryFuzzInputReadsTheSameInBlocksOfAnySizeAndEncoding)
{
    const QDir corpus(QStringLiteral(ZEM_FUZZ_CORPUS "/csv_reader"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        if (data.isEmpty()) continue;
        const CsvReadSettings settings = settingsFor(static_cast<unsigned char>(data[0]));
        for (const auto &[bytes, forced] : encodings(data.mid(1))) {
            for (const std::uint32_t maxRows : {0u, 3u}) {
                // The first rows are read in a chosen encoding: without one, bytes past them
                // may decide another.
                if (maxRows && !forced) continue;
                const Read whole = wholeRead(bytes, settings, forced, maxRows);
                const auto where = [&, &bytes = bytes](std::size_t block) {
                    return name.toStdString() + " as " + bytes.left(8).toHex().toStdString() + " rows " + std::to_string(maxRows) + ", blocks of " +
                           std::to_string(block) + "; whole: " + describe(whole.shape) + " " + whole.problem.toStdString();
                };
                // Tiny blocks straight through decoder and parser; larger ones through the
                // file reader, on two threads where the input spans several blocks.
                // A read of the first rows stops early: what the decoding met is the whole
                // file's only when it read all.
                const auto same = [&](const Read &read) { return maxRows ? read.shape == whole.shape : read == whole; };
                for (const std::size_t block : {1ul, 2ul, 3ul, 7ul}) {
                    const Read read = blockRead(bytes, settings, forced, maxRows, block);
                    ASSERT_TRUE(same(read)) << where(block) << "\nblocks: " << describe(read.shape) << " " << read.problem.toStdString();
                }
                for (const std::size_t block : {64ul, 4093ul, 1ul << 20}) {
                    const Read read = deviceRead(bytes, settings, forced, maxRows, block);
                    ASSERT_TRUE(same(read)) << where(block) << "\nblocks: " << describe(read.shape) << " " << read.problem.toStdString();
                }
            }
        }
    }
}

// Cut in two at every position: quoted fields with doubled quotation marks and line
// breaks, CR LF, a vertical tab, a two-byte delimiter, characters of two to four bytes.
TEST(CsvBlocks, AFieldAndACharacterSplitAtEveryPosition)
{
    const QByteArray text = "Name\xC2\xA7N\xC3\xA4me\r\n"
                            "  \"say \"\"hi\"\"\r\nthere\"x\xC2\xA7\xE2\x82\xAC\xF0\x9F\x98\x80\r\n"
                            "a\x0B" "b\xC2\xA7\"\"\"\"\rlast\xC2\xA7\xC2\n\xC2\xA7\"open\r\nend";
    CsvReadSettings settings;
    settings.delimiter = QChar(0x00A7); // two bytes in UTF-8
    for (const auto &[bytes, forced] : {std::pair{QByteArray("\xEF\xBB\xBF") + text, std::optional<CsvEncoding>()},
                                        std::pair{text, std::optional(CsvEncoding::Utf8)}, std::pair{utf16(text, true), std::optional<CsvEncoding>()},
                                        std::pair{utf16(text, false) + "\x00", std::optional<CsvEncoding>()}}) {
        const Read whole = wholeRead(bytes, settings, forced, 0);
        EXPECT_EQ(whole.shape.rows, 4u) << describe(whole.shape);
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            CsvTable csv;
            CsvDecoder decoder(forced);
            CsvParser parser(settings, csv, 0, 0);
            std::string first, second;
            decoder.decode(std::string_view(bytes.constData(), static_cast<std::size_t>(cut)), false, &first);
            parser.feed(first, false);
            decoder.decode(std::string_view(bytes.constData() + cut, static_cast<std::size_t>(bytes.size() - cut)), true, &second);
            parser.feed(second, true);
            EXPECT_EQ((Read{shapeOf(csv), decoder.encoding(), decoder.problem(), decoder.invalidBytes()}), whole)
                << "cut at " << cut << " of " << bytes.toHex().toStdString() << ": " << describe(shapeOf(csv));
        }
    }
}

// Without a mark the bytes are UTF-8 while they can be; bytes that are not make the whole
// file Windows-1252, read again when UTF-8 text had already passed.
TEST(CsvBlocks, BytesThatAreNotUtf8AfterUtf8TextReadTheWholeFileAsTheCodePage)
{
    const QByteArray ascii = "a;b\r\n" + QByteArray("x;y\r\n").repeated(50);
    const struct { QByteArray bytes; CsvEncoding encoding; } cases[] = {
        {ascii + "\xC3\xA4;1\r\n", CsvEncoding::Utf8},
        {"\xC3\xA4;b\r\n" + ascii + "\xE4;1\r\n", CsvEncoding::Ansi}, // read again
        {ascii + "\xE4;\xC3\xA4\r\n", CsvEncoding::Ansi},             // switched on the way
        {ascii + "\xC3", CsvEncoding::Ansi},                          // ends inside a character
        {ascii, CsvEncoding::Ansi},
    };
    for (const auto &c : cases) {
        const Read whole = wholeRead(c.bytes, {}, std::nullopt, 0);
        EXPECT_EQ(whole.encoding, c.encoding) << c.bytes.right(8).toHex().toStdString();
        for (const std::size_t block : {1ul, 7ul, 64ul})
            EXPECT_EQ(deviceRead(c.bytes, {}, std::nullopt, 0, block), whole) << c.bytes.right(8).toHex().toStdString() << " in " << block;
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        const std::optional<CsvFileScan> scan = scanCsvDevice(buffer, QStringLiteral("buffer"));
        ASSERT_TRUE(scan);
        EXPECT_EQ(scan->chosen, c.encoding) << "the dialog proposes what the read would choose";
    }
}

// A device that ends before the size it gave, as a file shortened while it is read.
class ShortenedDevice : public QBuffer
{
public:
    using QBuffer::QBuffer;
    qint64 size() const override { return QBuffer::size() + 1000; }
};

TEST(CsvBlocks, AFileThatEndsBeforeItsSizeIsToldNotRead)
{
    QByteArray bytes = "a;b\r\n" + QByteArray("1;2\r\n").repeated(100);
    for (const std::size_t block : {16ul, 1ul << 20}) {
        ShortenedDevice device(&bytes);
        device.open(QIODevice::ReadOnly);
        CsvTable csv;
        CsvFileReadOptions options;
        options.blockSize = block;
        try {
            readCsvDevice(device, QStringLiteral("short.csv"), {}, csv, nullptr, options);
            ADD_FAILURE() << "read without a word in blocks of " << block;
        } catch (const ZemError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("The file \"short.csv\" became shorter while it was read: 505 of 1505 bytes."));
        }
    }
}

TEST(CsvBlocks, StoppingTheReadOnTheWayLeavesNoTable)
{
    QByteArray bytes = "a;b\r\n" + QByteArray("1;2\r\n").repeated(1000);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvTable csv;
    CsvFileReadOptions options;
    options.blockSize = 64;
    qint64 reports = 0;
    EXPECT_FALSE(readCsvDevice(buffer, QStringLiteral("b"), {}, csv, nullptr, options, [&](qint64 done, qint64 total) {
        EXPECT_LE(done, total);
        return ++reports < 3;
    }));
    EXPECT_EQ(reports, 3);
}
