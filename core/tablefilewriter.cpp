#include "tablefilewriter.h"

#include "bytescan.h"

#include "codepage.h"
#include "memtable.h"
#include "numbertext.h"
#include "savefile.h"

#include <array>
#include <bit>
#include <cstring>
#include <charconv>

namespace zem {

namespace {

// Records written between two progress reports.
constexpr int kRecordsPerReport = 0x10000;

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

void writeTableFileText(MemTable &table, TextEncoding encoding, QChar quoteChar,
                        const std::function<void(std::string_view)> &sink, const WriteProgress &progress)
{
    const QByteArray quoteBytes = QString(quoteChar).toUtf8();
    const std::string_view quote = view(quoteBytes);
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string out;
    out.reserve(kPiece + (kPiece >> 2));
    const auto flush = [&] {
        if (out.empty()) return;
        if (encoding == TextEncoding::Ansi) {
            const QByteArray ansi = utf8ToAnsi(out);
            sink(view(ansi));
        } else {
            sink(out);
        }
        out.clear();
    };
    if (encoding == TextEncoding::Utf8) out.append(kBom);
    out.append(kHeader);

    const bool wasOpen = table.Active();
    table.Open();
    const int fieldCount = table.FieldCount();
    for (int f = 0; f < fieldCount; ++f) {
        appendQuoted(out, view(table.Fields(f).FieldName().toUtf8()), quote);
        out.push_back(',');
    }
    out.append("\r\n");

    table.First(); // posts an edit in progress, so the file holds it
    const int count = table.RecordCount();
    const TextPool &pool = table.pool();
    std::array<char, 16> digits{};
    for (int pos = 0; pos < count; ++pos) {
        if (progress && pos % kRecordsPerReport == 0) progress(pos, count);
        const std::uint32_t slot = table.slotAt(pos);
        for (int f = 0; f < fieldCount; ++f) {
            const Field &field = table.Fields(f);
            if (field.isNullAt(slot)) {
                out.append("null,");
                continue;
            }
            switch (field.DataType()) {
            case FieldType::ftFloat: appendNumber(out, field.floatAt(slot)); break;
            case FieldType::ftInteger: {
                const auto res = std::to_chars(digits.data(), digits.data() + digits.size(), field.integerAt(slot));
                out.append(digits.data(), static_cast<std::size_t>(res.ptr - digits.data()));
                break;
            }
            case FieldType::ftBoolean: out.append(field.booleanAt(slot) ? "true" : "false"); break;
            default: appendQuoted(out, pool.view(TextRef::unpack(field.rawAt(slot))), quote); break;
            }
            out.push_back(',');
        }
        out.append("\r\n");
        if (out.size() >= kPiece) flush();
    }
    out.append(std::to_string(fieldCount));
    out.append(");\r\n");

    if (wasOpen) table.Last();
    else table.Close();
    flush();
}

std::string buildTableFileText(MemTable &table, TextEncoding encoding, QChar quote)
{
    std::string text;
    writeTableFileText(table, encoding, quote, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

bool TableFileWriter(const QString &fileName, TextEncoding encoding, QChar quote, MemTable &table, const WriteProgress &progress)
{
    // The new text streams into a temporary file; the old file is replaced only when it
    // is complete, and stays as it was on any error.
    CheckedSaveFile file(fileName);
    writeTableFileText(table, encoding, quote, [&file](std::string_view piece) { file.write(piece); }, progress);
    file.commit();
    return true;
}

} // namespace zem
