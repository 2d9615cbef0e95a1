// The table file read in blocks against the same bytes read whole: for every input of the
// fuzz corpus, in both encodings, blocks from one byte (every item and every UTF-8 sequence
// cut at every position) to a megabyte give the same table or the same failure.
#include "memtable.h"
#include "tablefileinput.h"
#include "tablefilereader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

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
