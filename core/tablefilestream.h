#pragma once

#include "fieldtype.h"
#include "hash64.h"
#include "tablefileinput.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace zem {

class ItemTokenizer;

// A table file's bytes, read block by block as often as a reader needs them. No mapping:
// a file shortened meanwhile would fault the program instead of failing the read.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // n bytes from offset into to; throws ZemError when they cannot be read.
    virtual void read(std::uint64_t offset, char *to, std::size_t n) = 0;
};

class MemorySource : public ByteSource
{
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void read(std::uint64_t offset, char *to, std::size_t n) override;

private:
    std::string_view bytes_;
};

// A plain file, opened at construction (ZemError naming it when that fails).
class FileSource : public ByteSource
{
public:
    explicit FileSource(const QString &fileName);
    // A pipe or device: no size to read to, no going back to the start.
    bool sequential() const { return file_.isSequential(); }
    QFile &file() { return file_; }
    std::uint64_t size() const override { return size_; }
    void read(std::uint64_t offset, char *to, std::size_t n) override;
    // The hash of the whole file when the last read from its start went on to its end.
    std::optional<std::uint64_t> hash() const;

private:
    QFile file_;
    QString shown_;
    std::uint64_t size_ = 0;
    // Reads from the start onwards are hashed on the way: the file's identity costs no
    // second read.
    Hash64Stream hash_;
    std::uint64_t hashedTo_ = 0;
    bool dropsReadPages_ = false; // too large to stay cached beside its table
};

// Where the source's last ")" lies (kNone when it holds none), and the bytes before it up
// to a few hundred, with it: what the column count is guessed from.
struct ArrayEnd
{
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    std::uint64_t close = kNone;
    std::string tail;
};
ArrayEnd findArrayEnd(ByteSource &source);

// Reads the source from its start in blocks of blockSize bytes, decodes each as encoding
// says (a file that starts with a UTF-8 byte-order mark is UTF-8, and encoding says so) and
// feeds the text to the tokenizer, telling it where the last ")" comes. Every byte is
// decoded, also once the tokenizer has failed: a file that is no valid UTF-8 read as UTF-8
// throws NotUtf8Error naming shownName, as the whole-file read does. progress hears of the
// bytes read and may throw to end the read.
//
// check, when given, takes each block's UTF-8 check instead (the text, its offset, whether
// it ends the file) and must run checkUtf8Block on it before the read's result counts: the
// block goes on to the tokenizer before it is checked.
using Utf8Check = std::function<void(std::string_view text, std::uint64_t offset, bool last)>;
void streamText(ByteSource &source, const QString &shownName, TextEncoding &encoding, const ArrayEnd &end,
                std::size_t blockSize, ItemTokenizer &tokenizer, const ReadProgress &progress, const Utf8Check &check = {});

// Throws NotUtf8Error naming the file and the offset of the first byte of text (that starts
// at offset) that is not UTF-8; last: the text ends the file, so a cut character says so.
void checkUtf8Block(const QString &shownName, std::string_view text, std::uint64_t offset, bool last);

} // namespace zem
