#pragma once

#include "fieldtype.h"
#include "tablefilereader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// The table file reader's tokenizer: the decoded text, fed block by block, split into the
// array's items. Used by the reader only.
namespace zem {

// A failure of the array's layout, its sentence completed by the offending item's text.
ReadOutcome layoutFailure(ReadFailure reason, std::uint64_t offset, QString detail = {});

// The value of an item that passed the number test. Empty when the conversion refuses it:
// an exponent with no digit and no point before it, or a value beyond a double's range.
std::optional<double> numberItemValue(std::string_view s);

// The column count as the end of the array gives it, before the items are parsed: the
// digits before the closing parenthesis (tail: the text's end, up to and with it), and the
// text's size to bound it. Only a guess: the parse finds the real one.
std::size_t guessColumnCount(std::string_view tail, std::uint64_t textSize);

// Where the items go, in the file's order: the unescaped text of a quoted item (kind
// ftWideString), or the trimmed text of a number (ftFloat), a truth value (ftBoolean) or a
// null (ftUnknown). The text lives until the next block is fed.
class ItemSink
{
public:
    virtual ~ItemSink() = default;
    // The text lies in the tokenizer's buffer, valid until the sink is handed that buffer
    // (handsBuffersOver) or, otherwise, until the next item.
    virtual void item(std::string_view text, FieldType kind) = 0;

    // A sink that keeps the items' texts where they are: at the end of each block the
    // tokenizer hands over the buffer they lie in and goes on in the one it gets back
    // (empty for a new one), whatever its capacity.
    struct Buffer
    {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
    };
    virtual bool handsBuffersOver() const { return false; }
    virtual Buffer exchange(Buffer) { return {}; }
};

// Finds the array in the text ("Array", the "(" after it, up to the text's last ")") and
// splits it into items for the sink, unescaping quoted texts in its own buffer. The text
// comes in blocks that end at character boundaries; an item that spans blocks is carried
// over, so any cut gives the same items and the same failure as the whole text at once.
// Bytes that are no UTF-8 are read safely: the text's check may come after.
class ItemTokenizer
{
public:
    explicit ItemTokenizer(ItemSink &sink);
    ~ItemTokenizer();
    ItemTokenizer(const ItemTokenizer &) = delete;
    ItemTokenizer &operator=(const ItemTokenizer &) = delete;

    // Room for n bytes of text at the end of the buffer; commit(k) parses the first k.
    char *room(std::size_t n);
    void commit(std::size_t n);
    void feed(std::string_view text);
    // The text's last ")" is the next byte fed.
    void bodyEnd();
    // The text is over: the layout's failure, or the column count the array ends with.
    ReadOutcome finish(std::size_t &columnCount);
    // A failure was found: what follows need not be fed.
    bool failed() const;
    // Where the array's body ended (its last ")"), in bytes of text.
    std::uint64_t bodyEndOffset() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace zem
