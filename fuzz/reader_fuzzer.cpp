// Feeds arbitrary bytes to the table file reader, in both encodings, and checks the round
// trip: whatever the reader accepts, written and read again, gives the same table.
#include "codepage.h"
#include "memtable.h"
#include "tablefilereader.h"
#include "tablefilewriter.h"
#include "utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace zem;

// Line breaks as the file format keeps them: every group becomes CR LF.
QString normalizedBreaks(const QString &text)
{
    // Applies the format's escaping, then undoes it: a backslash and n become CR LF, and a
    // backslash and any other character give that character, so whatever the escaping writes as
    // backslash n comes back as CR LF.
    const QByteArray utf8 = text.toUtf8();
    std::string escaped;
    appendEscaped(escaped, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), "\"");
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // A backslash ending the escaped text is copied as it stands.
        if (escaped[i] == '\\' && i + 1 < escaped.size()) {
            const char next = escaped[++i];
            if (next == 'n') out += "\r\n";
            else out += next;
        } else {
            out += escaped[i];
        }
    }
    return utf8::toQString(out);
}

void checkAt(bool condition, int line)
{
    if (condition) return;
    std::fprintf(stderr, "round trip check failed at line %d\n", line);
    std::abort();
}
// The macro passes the check's own line, which checkAt prints before aborting, so the fuzzer
// records the failure as a crash.
#define check(condition) checkAt((condition), __LINE__)

void roundTrip(MemTable &first)
{
    first.Open();
    // Written as UTF-8 with the quotation mark as the text quote.
    const std::string written = buildTableFileText(first, TextEncoding::Utf8, QChar(u'"'));
    MemTable second;
    // A rejected rewrite is allowed only for the name clash the loop looks for; any other failure
    // aborts.
    if (!readTableText(QByteArray(written.data(), static_cast<qsizetype>(written.size())), second).ok()) {
        // Only names that differ by their line breaks alone can collide once written.
        bool collide = false;
        // Every pair of names is compared, so the time grows with the square of the field count.
        for (int i = 0; i < first.FieldCount(); ++i)
            for (int j = 0; j < i; ++j)
                collide = collide || normalizedBreaks(first.Fields(i).FieldName()).compare(
                                         normalizedBreaks(first.Fields(j).FieldName()), Qt::CaseInsensitive) == 0;
        check(collide);
        return;
    }
    second.Open();
    check(first.FieldCount() == second.FieldCount());
    check(first.RecordCount() == second.RecordCount());
    for (int f = 0; f < first.FieldCount(); ++f) {
        const Field &a = first.Fields(f);
        const Field &b = second.Fields(f);
        check(normalizedBreaks(a.FieldName()) == b.FieldName());
        bool anyValue = false;
        for (int pos = 0; pos < first.RecordCount(); ++pos) {
            // Records are matched by position, each table mapping the position to its own slot.
            const std::uint32_t sa = first.slotAt(pos);
            const std::uint32_t sb = second.slotAt(pos);
            check(a.isNullAt(sa) == b.isNullAt(sb));
            if (a.isNullAt(sa)) continue;
            anyValue = true;
            check(normalizedBreaks(a.stringAt(sa)) == b.stringAt(sb));
        }
        // A column holding only nulls has its type left unchecked.
        if (anyValue) check(a.DataType() == b.DataType());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Ansi}) {
        QByteArray text;
        // Each input is tried as ANSI, converted to UTF-8 first, and as UTF-8 only when its bytes
        // are valid UTF-8.
        if (encoding == TextEncoding::Ansi) text = ansiToUtf8(bytes);
        else if (utf8::findInvalid(bytes)) continue;
        else text = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        MemTable table;
        // Only a text the reader accepts goes through the round trip.
        if (readTableText(text, table).ok()) roundTrip(table);
    }
    return 0;
}
