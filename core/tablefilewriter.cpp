#include "tablefilewriter.h"

#include "hash64.h"

#include "blockwriter.h"
#include "bytescan.h"
#include "codepage.h"
#include "memtable.h"
#include "numbertext.h"
#include "recordblock.h"
#include "savefile.h"

#include <array>
#include <charconv>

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
            std::array<char, 16> digits{};
            for (int r = 0; r < block.size(); ++r) {
                for (int f = 0; f < fieldCount; ++f) {
                    if (block.isNull(f, r)) {
                        out.append("null,");
                        continue;
                    }
                    switch (block.type(f)) {
                    case FieldType::ftFloat: appendNumber(out, block.number(f, r)); break;
                    case FieldType::ftInteger: {
                        const auto res = std::to_chars(digits.data(), digits.data() + digits.size(), block.integer(f, r));
                        out.append(digits.data(), static_cast<std::size_t>(res.ptr - digits.data()));
                        break;
                    }
                    case FieldType::ftBoolean: out.append(block.truth(f, r) ? "true" : "false"); break;
                    default: appendQuoted(out, block.text(f, r), quote); break;
                    }
                    out.push_back(',');
                }
                out.append("\r\n");
            }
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
