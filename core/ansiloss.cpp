#include "ansiloss.h"

#include "codepage.h"
#include "fieldtext.h"
#include "memtable.h"
#include "textpool.h"
#include "utf8.h"

namespace zem {

QString AnsiLossReport::summary() const
{
    return QStringLiteral("%1 %2 characters that ANSI cannot store; they will be written as '?'.")
        .arg(cells)
        .arg(cells == 1 ? QStringLiteral("cell holds") : QStringLiteral("cells hold"));
}

QString AnsiLossReport::details() const
{
    QStringList lines;
    for (const AnsiLossExample &e : examples) {
        const QString where = e.record == 0 ? QStringLiteral("column name") : QStringLiteral("record %1").arg(e.record);
        lines << QStringLiteral("%1, %2: %3").arg(e.column, where, exampleText(e.text));
    }
    if (cells > static_cast<qint64>(examples.size())) lines << QStringLiteral("and %1 more").arg(cells - static_cast<qint64>(examples.size()));
    return lines.join(u'\n');
}

AnsiLossReport findAnsiLosses(MemTable &table, bool names, int maxExamples)
{
    AnsiLossReport report;
    // The text is made only for the few examples shown.
    const auto note = [&](const QString &column, int record, auto &&text) {
        ++report.cells;
        if (static_cast<int>(report.examples.size()) < maxExamples) report.examples.push_back({column, record, text()});
    };
    table.CheckBrowseMode(); // what is saved includes an edit in progress
    for (int f = 0; names && f < table.FieldCount(); ++f) {
        const QString &name = table.Fields(f).FieldName();
        const QByteArray bytes = name.toUtf8();
        if (!utf8FitsAnsi(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
            note(name, 0, [&] { return name; });
    }
    const TextPool &pool = table.pool();
    // What is saved: every record, the ones a filter hides too.
    const std::vector<std::uint32_t> &order = table.recordOrder();
    const int count = static_cast<int>(order.size());
    std::vector<const Field *> texts; // only text cells can hold what ANSI cannot
    for (int f = 0; f < table.FieldCount(); ++f)
        if (table.Fields(f).DataType() == FieldType::ftWideString) texts.push_back(&table.Fields(f));
    // Record by record, so the examples come in the order the file lists them.
    for (int pos = 0; pos < count; ++pos) {
        const std::uint32_t slot = order[static_cast<std::size_t>(pos)];
        for (const Field *textField : texts) {
            const Field &field = *textField;
            if (field.isNullAt(slot)) continue;
            const std::string_view text = pool.view(field.textCellAt(slot));
            if (!utf8FitsAnsi(text)) note(field.FieldName(), pos + 1, [&] { return utf8::toQString(text); });
        }
    }
    return report;
}

} // namespace zem
