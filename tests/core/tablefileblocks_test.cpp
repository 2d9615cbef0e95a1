// The table file read in blocks against the same bytes read whole: for every input of the
// fuzz corpus, in both encodings, blocks from one byte (every item and every UTF-8 sequence
// cut at every position) to a megabyte give the same table or the same failure.
#include "memtable.h"
#include "tablefileinput.h"
#include "tablefilereader.h"
#include "tableitems.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <random>
#include <string>
#include <vector>

using namespace zem;

namespace {

// All a read tells: the failure, or the table's columns and cells as text.
std::string readAll(const QByteArray &bytes, TextEncoding encoding, std::size_t blockSize)
{
    MemTable table;
    ReadOutcome outcome;
    try {
        outcome = readTableBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), encoding,
                                 table, blockSize);
    } catch (const ZemError &error) {
        return "error: " + error.message().toStdString();
    }
    std::string out = "encoding " + std::to_string(static_cast<int>(encoding)) + "\n";
    if (!outcome.ok()) {
        return out + "failed " + std::to_string(outcome.reason) + " at " + std::to_string(outcome.offset) + ": " +
               outcome.message.toStdString();
    }
    table.Open();
    for (int f = 0; f < table.FieldCount(); ++f) {
        const Field &field = table.Fields(f);
        out += field.FieldName().toStdString() + " " + std::to_string(static_cast<int>(field.DataType())) + " " +
               std::to_string(field.Size()) + "\n";
    }
    for (int r = 0; r < table.RecordCount(); ++r) {
        for (int f = 0; f < table.FieldCount(); ++f) {
            const Field &field = table.Fields(f);
            const std::uint32_t slot = table.slotAt(r);
            out += field.isNullAt(slot) ? std::string("<null>") : field.stringAt(slot).toStdString();
            out += '\x1F';
        }
        out += '\n';
    }
    return out;
}

TEST(TableFileBlocks, EveryCutReadsAsTheWholeFile)
{
    const QDir corpus(QStringLiteral(ZEM_FUZZ_CORPUS "/reader"));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_GT(inputs.size(), 100);
    int read = 0;
    for (const QString &name : inputs) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Ansi}) {
            const std::string whole = readAll(bytes, encoding, std::size_t{1} << 30);
            if (whole.rfind("encoding", 0) == 0 && whole.find("failed") == std::string::npos) ++read;
            for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
                                            std::size_t{4093}, std::size_t{1} << 20})
                ASSERT_EQ(readAll(bytes, encoding, block), whole) << name.toStdString() << " in blocks of " << block;
        }
    }
    EXPECT_GT(read, 50); // the corpus holds tables, not only failures
}

} // namespace

// Plain decimals take a shortcut to their value: it must be the very double the general
// conversion gives, signs and zeros included, up to the digit counts where it steps aside.
TEST(TableFileNumbers, PlainDecimalsReadAsTheGeneralConversionReadsThem)
{
    std::vector<std::string> cases = {"0", "-0", "0.0", "-0.000", "007", "1.", ".5", "-.5", "+3", "0.1", "0.3", "2.675",
                                      "123456789012345", "999999999999999", "0.000000000000001", "1234567890123456",
                                      "9007199254740993", "1E5", "-1.5E-3"};
    std::mt19937_64 rng(7);
    for (int n = 0; n < 200000; ++n) {
        std::string text = rng() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % 17);
        const int point = static_cast<int>(rng() % static_cast<std::uint64_t>(digits + 2)) - 1; // -1: none
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + rng() % 10);
        }
        cases.push_back(text);
    }
    for (const std::string &text : cases) {
        const std::string_view body = std::string_view(text).substr(text[0] == '-' || text[0] == '+' ? 1 : 0);
        double expected = 0;
        std::from_chars(body.data(), body.data() + body.size(), expected, std::chars_format::general);
        if (text[0] == '-') expected = -expected;
        const auto value = numberItemValue(text);
        ASSERT_TRUE(value.has_value()) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}
