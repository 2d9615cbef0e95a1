#include "csvfilereader.h"

#include "csvdecoder.h"
#include "csvparser.h"
#include "textpool.h"
#include "zemerror.h"

#include <QFile>
#include <QIODevice>

#include "handoffqueue.h"
#include "platform.h"

#include <thread>

namespace zem {

namespace {

constexpr std::size_t kQueued = 3; // decoded blocks waiting: the memory the read takes beyond the table

ZemError tooLarge(const QString &shown)
{
    return ZemError(QStringLiteral("The file \"%1\" is too large: a table file holds less than %2 bytes.").arg(shown).arg(TextPool::kMaxBytes));
}

// Reads the device's bytes in blocks and hands each to consume(bytes, atEnd), which says
// whether to go on. Throws for a read error, a file past the pool's limit, or a file that
// ends before the size it had when the read began.
template <typename Consume>
void readBlocks(QIODevice &device, const QString &shown, std::size_t blockSize, Consume consume)
{
    const bool sized = !device.isSequential();
    const qint64 expected = sized ? device.size() - device.pos() : -1;
    if (sized && static_cast<std::uint64_t>(expected) >= TextPool::kMaxBytes) throw tooLarge(shown);
    std::string block(blockSize, '\0');
    std::uint64_t total = 0;
    auto *file = qobject_cast<QFile *>(&device);
    const bool dropPages = file && sized && tooLargeToCache(static_cast<std::uint64_t>(expected));
    for (;;) {
        const qint64 at = device.pos();
        const qint64 got = device.read(block.data(), static_cast<qint64>(blockSize));
        if (dropPages && got > 0) dropCachedPages(*file, static_cast<std::uint64_t>(at), static_cast<std::uint64_t>(got));
        if (got < 0) throw ZemError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown, device.errorString()));
        total += static_cast<std::uint64_t>(got);
        if (total >= TextPool::kMaxBytes) throw tooLarge(shown);
        const bool atEnd = got == 0;
        if (atEnd && sized && total < static_cast<std::uint64_t>(expected))
            throw ZemError(QStringLiteral("The file \"%1\" became shorter while it was read: %2 of %3 bytes.").arg(shown).arg(total).arg(expected));
        if (!consume(std::string_view(block.data(), static_cast<std::size_t>(got)), atEnd) || atEnd) return;
    }
}

// A parsed block from the reading thread to the building one; its records go back to be
// filled again.
struct ParsedBlock
{
    CsvParser::Records records;
    bool atEnd = false;
    std::uint64_t bytesIn = 0;
};
using BlockQueue = HandOffQueue<ParsedBlock, CsvParser::Records>;

// One read with a given forced encoding. False when progress asked to stop; restart set
// when the bytes must be read again as Windows-1252.
bool readOnce(QIODevice &device, const QString &shown, const CsvReadSettings &settings, CsvTable &out, CsvDecoder &decoder,
              const CsvFileReadOptions &options, const CsvReadProgress &progress, std::uint64_t &textBytes)
{
    const qint64 size = device.isSequential() ? 0 : device.size() - device.pos();
    CsvParser parser(settings, out, options.maxRows, static_cast<std::uint64_t>(std::max<qint64>(size, 0)));
    textBytes = 0;
    // Parsing and reading overlap only where it pays: a small file or a preview reads inline.
    const bool threaded = options.maxRows == 0 && (size == 0 || static_cast<std::uint64_t>(size) > 4 * options.blockSize);
    if (!threaded) {
        std::string text;
        bool stopped = false;
        readBlocks(device, shown, options.blockSize, [&](std::string_view bytes, bool atEnd) {
            text.clear();
            decoder.decode(bytes, atEnd, &text);
            if (decoder.restartNeeded()) return false;
            textBytes += text.size();
            parser.feed(text, atEnd);
            if (progress && !atEnd && !progress(static_cast<qint64>(decoder.bytesIn()), size)) stopped = true;
            return !stopped && !parser.full();
        });
        return !stopped;
    }
    // The second thread reads, decodes and parses; this one puts the records in the table.
    BlockQueue queue(kQueued);
    std::thread reader([&] {
        try {
            readBlocks(device, shown, options.blockSize, [&](std::string_view bytes, bool atEnd) {
                ParsedBlock block{queue.spare(), atEnd, 0};
                block.records.text.clear();
                decoder.decode(bytes, atEnd, &block.records.text);
                if (decoder.restartNeeded()) return false;
                block.bytesIn = decoder.bytesIn();
                textBytes += block.records.text.size();
                parser.feed(block.records, atEnd);
                return queue.push(std::move(block));
            });
            queue.finish();
        } catch (...) {
            queue.finish(std::current_exception());
        }
    });
    const auto join = [&] {
        queue.stop();
        reader.join();
    };
    try {
        while (auto next = queue.pop()) {
            ParsedBlock &block = *next;
            parser.add(block.records);
            queue.giveBack(std::move(block.records));
            if (block.atEnd) break;
            if (progress && !progress(static_cast<qint64>(block.bytesIn), size)) {
                join();
                return false;
            }
        }
    } catch (...) {
        join();
        throw;
    }
    join();
    if (const std::exception_ptr error = queue.error()) std::rethrow_exception(error);
    if (!decoder.restartNeeded()) parser.finish();
    return true;
}

} // namespace

bool readCsvDevice(QIODevice &device, const QString &shownName, const CsvReadSettings &settings, CsvTable &out,
                   CsvDecoding *decoding, const CsvFileReadOptions &options, const CsvReadProgress &progress)
{
    const qint64 start = device.pos();
    std::optional<CsvEncoding> forced = options.forced;
    for (;;) {
        CsvDecoder decoder(forced);
        CsvFileReadOptions once = options;
        once.forced = forced;
        std::uint64_t textBytes = 0;
        if (!readOnce(device, shownName, settings, out, decoder, once, progress, textBytes)) return false;
        if (decoder.restartNeeded()) {
            // UTF-8 text and then bytes that are not: the whole file is in the code page.
            if (device.isSequential() || !device.seek(start))
                throw ZemError(QStringLiteral("The file \"%1\" is not UTF-8 after text that was: choose its encoding.").arg(shownName));
            forced = CsvEncoding::Ansi;
            continue;
        }
        if (decoding) *decoding = {decoder.encoding(), decoder.problem(), decoder.invalidBytes(), textBytes};
        return true;
    }
}

CsvDecoding CsvFileScan::readAs(CsvEncoding choice) const
{
    if (marked) return {chosen, problem, 0, 0};
    if (choice == CsvEncoding::Ansi) return {CsvEncoding::Ansi, {}, 0, 0};
    return {CsvEncoding::Utf8, problem, invalidBytes, 0};
}

std::optional<CsvFileScan> scanCsvDevice(QIODevice &device, const QString &shownName, const CsvReadProgress &progress)
{
    const qint64 size = device.isSequential() ? 0 : device.size() - device.pos();
    CsvDecoder decoder(CsvEncoding::Utf8);
    bool stopped = false;
    readBlocks(device, shownName, std::size_t{1} << 20, [&](std::string_view bytes, bool atEnd) {
        decoder.decode(bytes, atEnd, nullptr);
        stopped = !atEnd && progress && !progress(static_cast<qint64>(decoder.bytesIn()), size);
        return !stopped;
    });
    if (stopped) return std::nullopt;
    CsvFileScan scan;
    const CsvEncoding read = decoder.encoding();
    scan.marked = read != CsvEncoding::Utf8;
    scan.chosen = scan.marked ? read : decoder.invalidBytes() == 0 && decoder.sawNonAscii() ? CsvEncoding::Utf8 : CsvEncoding::Ansi;
    scan.problem = decoder.problem();
    scan.invalidBytes = decoder.invalidBytes();
    return scan;
}

} // namespace zem
