/*
 * Reads a table file's bytes through ByteSource, from memory or a QFile, and streams them as text
 * into the ItemTokenizer. findArrayEnd scans backwards for the last ")", and streamText uses that
 * offset to cut a block there and call bodyEnd. UTF-8 blocks are read straight into the
 * tokenizer's buffer and checked, and a sequence cut at a block's end is carried into the next
 * block. FileSource hashes the reads that run on from offset 0, so one full pass also yields the
 * file's hash.
 */
#include "tablefilestream.h"

#include "codepage.h"
#include "platform.h"
#include "tableitems.h"
#include "utf8.h"
#include "zemerror.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zem {

void MemorySource::read(std::uint64_t offset, char *to, std::size_t n)
{
    if (n) std::memcpy(to, bytes_.data() + offset, n);
}

FileSource::FileSource(const QString &fileName) : file_(fileName), shown_(QDir::toNativeSeparators(fileName))
{
    openInputFile(file_, shown_);
    // A pipe or device keeps size_ at 0, so the scan and the stream read nothing from it.
    if (!file_.isSequential()) size_ = static_cast<std::uint64_t>(file_.size());
    dropsReadPages_ = tooLargeToCache(size_);
}

void FileSource::read(std::uint64_t offset, char *to, std::size_t n)
{
    const auto failed = [&](const QString &reason) {
        return ZemError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown_, reason));
    };
    if (!file_.seek(static_cast<qint64>(offset))) throw failed(file_.errorString());
    std::size_t got = 0;
    while (got < n) {
        const qint64 r = file_.read(to + got, static_cast<qint64>(n - got));
        if (r < 0) throw failed(file_.errorString());
        // A file shortened meanwhile ends the read with a message, never with a fault.
        if (r == 0) throw failed(QStringLiteral("the file became shorter while it was read"));
        got += static_cast<std::size_t>(r);
    }
    // Decided once in the constructor from the size, so a file too large to stay cached does not
    // push its table out of memory.
    if (dropsReadPages_) dropCachedPages(file_, offset, n);
    // Any read from the start restarts the hash. Later reads extend it only when they begin
    // exactly where it stopped, so findArrayEnd's backward reads leave it alone.
    if (offset == 0) {
        hash_.reset();
        hashedTo_ = 0;
    }
    if (offset == hashedTo_) {
        hash_.add(to, n);
        hashedTo_ += n;
    }
}

std::optional<std::uint64_t> FileSource::hash() const
{
    // The hash counts only when the last pass from offset 0 reached the end.
    if (hashedTo_ != size_) return std::nullopt;
    return hash_.value();
}

ArrayEnd findArrayEnd(ByteSource &source)
{
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    constexpr std::size_t kTail = 256;
    const std::uint64_t size = source.size();
    std::vector<char> chunk(kChunk);
    for (std::uint64_t end = size; end > 0;) {
        // For example, with size 150000 the chunks are 84464..150000, then 18928..84464, then
        // 0..18928.
        const std::uint64_t begin = end > kChunk ? end - kChunk : 0;
        const auto n = static_cast<std::size_t>(end - begin);
        source.read(begin, chunk.data(), n);
        const std::string_view view(chunk.data(), n);
        if (const std::size_t at = view.rfind(')'); at != std::string_view::npos) {
            const std::uint64_t close = begin + at;
            // For example, close 1000 gives from 744 and a tail of 257 bytes: 256 before the ")"
            // and the ")" itself.
            const std::uint64_t from = close > kTail ? close - kTail : 0;
            std::string tail(static_cast<std::size_t>(close + 1 - from), '\0');
            source.read(from, tail.data(), tail.size());
            return {close, std::move(tail)};
        }
        end = begin;
    }
    return {ArrayEnd::kNone, {}};
}

namespace {

// Where a block of UTF-8 may be cut for checking: before a sequence the block's end cuts
// short. A byte that can start no sequence is left to the check.
std::size_t completeEnd(const char *p, std::size_t n)
{
    // For example, a block ending E2 82: at back 2 it meets E2, whose sequence is 3 long, so the
    // block is cut at n-2. A block ending C3 A9 is kept whole.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(p[n - back]);
        if (b < 0x80) return n;
        if (b >= 0xC0) {
            const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            return len > back ? n - back : n;
        }
    }
    return n;
}

} // namespace

void checkUtf8Block(const QString &shownName, std::string_view text, std::uint64_t offset, bool last)
{
    const auto bad = utf8::findInvalid(text);
    if (!bad) return;
    // Only the last block can end inside a character, because earlier blocks were cut before any
    // unfinished sequence.
    if (last && utf8::endsInsideCharacter(text, *bad))
        throw NotUtf8Error(QStringLiteral("The file \"%1\" ends inside a character and may be incomplete (offset %2).")
                               .arg(shownName).arg(offset + *bad),
                           true);
    throw NotUtf8Error(QStringLiteral("The file \"%1\" is not valid UTF-8 text (invalid byte at offset %2). It may "
                                      "have been saved in ANSI.")
                           .arg(shownName).arg(offset + *bad),
                       false);
}

void streamText(ByteSource &source, const QString &shownName, TextEncoding &encoding, const ArrayEnd &end,
                std::size_t blockSize, ItemTokenizer &tokenizer, const ReadProgress &progress, const Utf8Check &check)
{
    const std::uint64_t size = source.size();
    // A block size of 0 would never move pos forward.
    blockSize = std::max<std::size_t>(blockSize, 1);
    if (size >= 3) {
        char mark[3];
        source.read(0, mark, 3);
        // The byte-order mark is still fed to the tokenizer, which skips it while it looks for
        // "Array".
        if (std::string_view(mark, 3) == "\xEF\xBB\xBF") encoding = TextEncoding::Utf8;
    }
    std::string carry;   // the start of a UTF-8 sequence the last block cut
    std::vector<char> raw; // an ANSI block before its conversion
    std::uint64_t pos = 0;
    while (pos < size || !carry.empty()) {
        if (pos == end.close) tokenizer.bodyEnd();
        // Blocks end at the last ")", so the tokenizer learns where the array's body ends.
        std::uint64_t stop = std::min<std::uint64_t>(size, pos + blockSize);
        // For example, pos 0, blockSize 65536 and close 1000 give stop 1000. The next pass then
        // calls bodyEnd before the ")" is fed.
        if (pos < end.close && stop > end.close) stop = end.close;
        const auto n = static_cast<std::size_t>(stop - pos);
        const bool last = stop == size;
        if (encoding == TextEncoding::Ansi) {
            raw.resize(n);
            source.read(pos, raw.data(), n);
            // After a failure, ANSI blocks are still read for progress but no longer converted.
            if (!tokenizer.failed()) {
                const QByteArray text = ansiToUtf8(std::string_view(raw.data(), n));
                tokenizer.feed(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
            }
        } else {
            // Read straight into the tokenizer's buffer, behind the carried bytes; checked
            // there, only whole characters are handed on.
            char *to = tokenizer.room(carry.size() + n);
            std::memcpy(to, carry.data(), carry.size());
            source.read(pos, to + carry.size(), n);
            const std::size_t have = carry.size() + n;
            // The last block is checked whole, so a character it cuts off is reported instead of
            // carried.
            const std::size_t complete = last ? have : completeEnd(to, have);
            const std::string_view checked(to, complete);
            // The carried bytes came from the previous block, so the checked text starts that many
            // bytes before pos.
            if (check) check(checked, pos - carry.size(), last);
            else checkUtf8Block(shownName, checked, pos - carry.size(), last);
            // The uncommitted bytes past complete would be overwritten by the next call to room,
            // so they are copied out first.
            carry.assign(to + complete, have - complete);
            if (!tokenizer.failed()) tokenizer.commit(complete);
        }
        pos = stop;
        if (progress) progress(static_cast<qint64>(pos), static_cast<qint64>(size));
    }
    // bodyEnd ignores repeated calls, so calling it again here is harmless.
    if (pos == end.close) tokenizer.bodyEnd();
}

} // namespace zem
