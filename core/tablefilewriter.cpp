#include "tablefilewriter.h"

#include "blockwriter.h"
#include "bytescan.h"
#include "codepage.h"
#include "hash64.h"
#include "memtable.h"
#include "numbertext.h"
#include "rawlines.h"
#include "recordblock.h"
#include "savefile.h"

#include <charconv>
#include <vector>

namespace zem {

namespace {

constexpr std::string_view kHeader = "/* Zemlar Table Format 1.0 */\r\nzemTables[zemTables.length] = new Array(\r\n";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view view(const QByteArray &bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

// First position from 'from' that needs escaping: a backslash, CR, LF or the quote's
// first byte. Most texts need no escape at all.
std::size_t findSpecial(const char *p, std::size_t from, std::size_t end, char quote)
{
    return bytescan::findAny(p, from, end, '\\', '\r', '\n', quote);
}

void appendQuoted(std::string &out, std::string_view text, std::string_view quote)
{
    out.append(quote);
    appendEscaped(out, text, quote);
    out.append(quote);
}

// Room for an item of a number or truth column with its comma, "null," included.
std::size_t wordItemRoom(FieldType type)
{
    switch (type) {
    case FieldType::ftInteger: return 11 + 1;
    case FieldType::ftBoolean: return 5 + 1;
    default: return kMaxNumberTextBytes + 1;
    }
}

// Appends one item line per record of the block. Most texts need no escape: one scan over
// a column's texts in the block tells whether any of them might, and the others are copied
// as they are.
void appendItemLines(const RecordBlock &block, std::string_view quote, std::string &out)
{
    const auto columns = static_cast<std::size_t>(block.columnCount());
    const auto rows = static_cast<std::size_t>(block.size());
    const char quoteByte = quote.empty() ? '\\' : quote.front();
    std::vector<bool> careful(columns);
    std::size_t bound = rows * 2;
    for (std::size_t c = 0; c < columns; ++c) {
        const int column = static_cast<int>(c);
        if (block.type(column) == FieldType::ftWideString) {
            const std::string_view texts = block.texts(column);
            careful[c] = findSpecial(texts.data(), 0, texts.size(), quoteByte) != texts.size();
            // An escape at most doubles what it replaces.
            bound += (careful[c] ? 2 : 1) * texts.size() + (2 * quote.size() + 5) * rows;
        } else {
            bound += wordItemRoom(block.type(column)) * rows;
        }
    }
    RawLines lines(out, bound);
    std::string scratch;
    for (int r = 0; r < block.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const int column = static_cast<int>(c);
            if (block.isNull(column, r)) {
                lines.put("null,");
                continue;
            }
            switch (block.type(column)) {
            case FieldType::ftFloat: lines.done(writeNumberText(lines.room(), block.number(column, r))); break;
            case FieldType::ftInteger: {
                char *at = lines.room();
                lines.done(static_cast<std::size_t>(std::to_chars(at, at + 11, block.integer(column, r)).ptr - at));
                break;
            }
            case FieldType::ftBoolean: lines.put(block.truth(column, r) ? std::string_view("true") : std::string_view("false")); break;
            default: {
                const std::string_view text = block.text(column, r);
                lines.put(quote);
                if (careful[c] && findSpecial(text.data(), 0, text.size(), quoteByte) != text.size()) {
                    scratch.clear();
                    appendEscaped(scratch, text, quote);
                    lines.put(scratch);
                } else {
                    lines.put(text);
                }
                lines.put(quote);
                break;
            }
            }
            lines.put(',');
        }
        lines.put("\r\n");
    }
}

} // namespace

void appendEscaped(std::string &out, std::string_view text, std::string_view quote)
{
    // The six replacements of the format in one left-to-right pass. CR LF pairs take
    // precedence over LF CR pairs: in LF CR LF the CR belongs to the CR LF pair.
    const char q0 = quote.empty() ? '\\' : quote.front();
    const std::size_t n = text.size();
    const char *p = text.data();
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < n) {
        i = findSpecial(p, i, n, q0);
        if (i >= n) break;
        const char c = p[i];
        out.append(p + runStart, i - runStart);
        if (c == '\\') {
            out.append("\\\\");
            ++i;
        } else if (c == '\r' || c == '\n') {
            out.append("\\n");
            std::size_t step = 1;
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n') step = 2;
            else if (c == '\n' && i + 1 < n && p[i + 1] == '\r' && !(i + 2 < n && p[i + 2] == '\n')) step = 2;
            i += step;
        } else if (text.substr(i, quote.size()) == quote) {
            out.push_back('\\');
            out.append(quote);
            i += quote.size();
        } else {
            // The first byte of a longer quote character without the rest: plain text.
            out.push_back(c);
            ++i;
        }
        runStart = i;
    }
    out.append(p + runStart, n - runStart);
}

void writeTableFileText(const MemTable &table, TextEncoding encoding, QChar quoteChar,
                        const std::function<void(std::string_view)> &sink, const WriteProgress &progress)
{
    const QByteArray quoteBytes = QString(quoteChar).toUtf8();
    const std::string_view quote = view(quoteBytes);
    const auto toFile = [encoding](std::string &utf8) {
        if (encoding == TextEncoding::Ansi) {
            const QByteArray ansi = utf8ToAnsi(utf8);
            utf8.assign(ansi.constData(), static_cast<std::size_t>(ansi.size()));
        }
    };

    std::string head;
    if (encoding == TextEncoding::Utf8) head.append(kBom);
    head.append(kHeader);
    const int fieldCount = table.FieldCount();
    for (int f = 0; f < fieldCount; ++f) {
        appendQuoted(head, view(table.Fields(f).FieldName().toUtf8()), quote);
        head.push_back(',');
    }
    head.append("\r\n");
    toFile(head);
    sink(head);

    writeRecordBlocks(
        table,
        [&](const RecordBlock &block, std::string &out) {
            appendItemLines(block, quote, out);
            toFile(out);
        },
        sink, progress);

    std::string tail = std::to_string(fieldCount) + ");\r\n";
    sink(tail);
}

std::string buildTableFileText(const MemTable &table, TextEncoding encoding, QChar quote)
{
    std::string text;
    writeTableFileText(table, encoding, quote, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

FileIdentity TableFileWriter(const QString &fileName, TextEncoding encoding, QChar quote, const MemTable &table, const WriteProgress &progress)
{
    // The new text streams into a temporary file; the old file is replaced only when it
    // is complete, and stays as it was on any error.
    CheckedSaveFile file(fileName);
    // The bytes are hashed on their way: the file's identity then needs no second read.
    Hash64Stream hash;
    writeTableFileText(
        table, encoding, quote,
        [&](std::string_view piece) {
            file.write(piece);
            hash.add(piece.data(), piece.size());
        },
        progress);
    file.commit();
    FileIdentity written = statFile(fileName);
    written.hash = hash.value();
    return written;
}

} // namespace zem
