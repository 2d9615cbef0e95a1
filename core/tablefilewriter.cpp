#include "tablefilewriter.h"

#include "codepage.h"
#include "memtable.h"
#include "numbertext.h"
#include "savefile.h"

#include <array>
#include <charconv>

namespace zem {

namespace {

constexpr std::string_view kHeader = "/* Zemlar Table Format 1.0 */\r\nzemTables[zemTables.length] = new Array(\r\n";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view view(const QByteArray &bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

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
    const char q0 = quote.empty() ? '\0' : quote.front();
    const std::size_t n = text.size();
    std::size_t runStart = 0;
    std::size_t i = 0;
    const auto flush = [&](std::size_t upTo) { out.append(text.data() + runStart, upTo - runStart); };
    while (i < n) {
        const char c = text[i];
        if (c == '\\') {
            flush(i);
            out.append("\\\\");
            runStart = ++i;
        } else if (c == q0 && !quote.empty() && text.substr(i, quote.size()) == quote) {
            flush(i);
            out.push_back('\\');
            out.append(quote);
            i += quote.size();
            runStart = i;
        } else if (c == '\r' || c == '\n') {
            flush(i);
            out.append("\\n");
            std::size_t step = 1;
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') step = 2;
            else if (c == '\n' && i + 1 < n && text[i + 1] == '\r' && !(i + 2 < n && text[i + 2] == '\n')) step = 2;
            i += step;
            runStart = i;
        } else {
            ++i;
        }
    }
    flush(n);
}

std::string buildTableFileText(MemTable &table, TextEncoding encoding, QChar quoteChar)
{
    const QByteArray quoteBytes = QString(quoteChar).toUtf8();
    const std::string_view quote = view(quoteBytes);
    std::string out;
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
    out.reserve(out.size() + static_cast<std::size_t>(count) * static_cast<std::size_t>(fieldCount) * 12);
    const TextPool &pool = table.pool();
    std::array<char, 16> digits{};
    for (int pos = 0; pos < count; ++pos) {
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
    }
    out.append(std::to_string(fieldCount));
    out.append(");\r\n");

    if (wasOpen) table.Last();
    else table.Close();

    if (encoding == TextEncoding::Ansi) {
        const QByteArray ansi = utf8ToAnsi(out);
        return std::string(ansi.constData(), static_cast<std::size_t>(ansi.size()));
    }
    return out;
}

bool TableFileWriter(const QString &fileName, TextEncoding encoding, QChar quote, MemTable &table)
{
    const std::string text = buildTableFileText(table, encoding, quote);
    writeWholeFile(fileName, text);
    return true;
}

} // namespace zem
