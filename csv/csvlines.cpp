#include "csvlines.h"

#include "bytescan.h"
#include "csvwriter.h"
#include "numbertext.h"
#include "rawlines.h"
#include "recordblock.h"

#include <charconv>
#include <vector>

namespace zem {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Room for a field of a number or truth column: its longest text enclosed.
std::size_t wordFieldRoom(FieldType type)
{
    switch (type) {
    case FieldType::ftInteger: return 11 + 2;
    case FieldType::ftBoolean: return 6 + 2;
    default: return kMaxNumberTextBytes + 2;
    }
}

bool blankAtEdge(std::string_view text)
{
    return text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t';
}

} // namespace

void appendCsvLines(const RecordBlock &block, std::string_view delimiter, const CsvWriteSettings &settings, std::string &out)
{
    // Most fields are copied as they are. Whether a column's fields may be depends on bytes
    // that are rare in texts and never in number and truth texts, unless the delimiter is one
    // of their letters: one scan over the block's texts settles it for the whole column.
    const auto columns = static_cast<std::size_t>(block.columnCount());
    const auto rows = static_cast<std::size_t>(block.size());
    const char delimiterByte = delimiter.empty() ? '"' : delimiter.front();
    const bool wordsNeedCare =
        settings.alwaysQuotes || (delimiter.size() == 1 && std::string_view("0123456789.-EINAFWahrlsc").find(delimiterByte) != std::string_view::npos);
    const auto holdsSpecial = [delimiterByte](std::string_view text) {
        return bytescan::findAny(text.data(), 0, text.size(), '"', '\r', '\n', delimiterByte) != text.size();
    };
    std::vector<bool> careful(columns);
    std::size_t bound = rows * (kLineEnd.size() + delimiter.size() * columns);
    for (std::size_t c = 0; c < columns; ++c) {
        const int column = static_cast<int>(c);
        if (block.type(column) == FieldType::ftWideString) {
            const std::string_view texts = block.texts(column);
            careful[c] = settings.alwaysQuotes || holdsSpecial(texts);
            // Doubled quotation marks where there may be any, and the enclosing pair.
            bound += (careful[c] ? 2 : 1) * texts.size() + 2 * rows;
        } else {
            careful[c] = wordsNeedCare;
            bound += wordFieldRoom(block.type(column)) * rows;
        }
    }

    RawLines lines(out, bound);
    std::string scratch;
    const std::string_view emptyField = settings.alwaysQuotes || settings.quoteEmptyCells ? "\"\"" : "";
    char word[kMaxNumberTextBytes];
    for (int r = 0; r < block.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const int column = static_cast<int>(c);
            if (c > 0) lines.put(delimiter);
            if (block.isNull(column, r)) {
                lines.put(emptyField);
                continue;
            }
            std::string_view text;
            bool blank = false;
            switch (block.type(column)) {
            case FieldType::ftFloat: text = {word, writeNumberText(word, block.number(column, r))}; break;
            case FieldType::ftInteger:
                text = {word, static_cast<std::size_t>(std::to_chars(word, word + sizeof word, block.integer(column, r)).ptr - word)};
                break;
            // The table's own truth text, not the grid's.
            case FieldType::ftBoolean: text = block.truth(column, r) ? "Wahr" : "Falsch"; break;
            default:
                text = block.text(column, r);
                blank = !text.empty() && blankAtEdge(text);
                break;
            }
            if (text.empty()) {
                lines.put(emptyField);
            } else if (blank || (careful[c] && (settings.alwaysQuotes || holdsSpecial(text)))) {
                scratch.clear();
                appendCsvField(scratch, text, delimiter, settings);
                lines.put(scratch);
            } else {
                lines.put(text);
            }
        }
        lines.put(kLineEnd);
    }
}

} // namespace zem
