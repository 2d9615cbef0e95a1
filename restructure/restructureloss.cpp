/*
 * Predicts, without changing either table, what RestructureTable would lose under a column list.
 * It builds the same field definitions and source matching and reads the same full record order.
 * Every source column is then walked value by value: a column that no row takes is tallied as
 * dropped, and a surviving one is tallied for cut texts and for each kind of ConvertedValue
 * change. The same convertText and convertNumber calls as the rebuild are used, so the counts
 * match what would be stored. Each Tally keeps a count and the first value as its example, and
 * describeRestructureLosses turns the list into lines.
 */
#include "restructureloss.h"

#include "fieldtext.h"
#include "memtable.h"
#include "numbertext.h"
#include "tabledefinition.h"
#include "textpool.h"
#include "utf8.h"
#include "valueconversion.h"

#include <algorithm>

namespace zem {

namespace {

// A value as the grid shows it: truth values as true and false.
QString shownText(const Field &field, std::uint32_t slot)
{
    // Truth values are shown through truthToText, and every other kind uses the field's own string
    // form.
    if (field.DataType() == FieldType::ftBoolean) return QString::fromLatin1(convert::truthToText(field.booleanAt(slot)));
    return field.stringAt(slot);
}

// Gives the phrase for each change. None yields an empty text, but it never gets a tally, because
// tallies start after None.
QString whatChanges(ConvertedValue::Change change)
{
    switch (change) {
    case ConvertedValue::BlankBecomesNull: return QStringLiteral("empty texts become null");
    case ConvertedValue::NoNumberBecomesZero: return QStringLiteral("texts that are no numbers become 0");
    case ConvertedValue::NoTruthBecomesTrue: return QStringLiteral("texts that are no truth value become true");
    case ConvertedValue::DigitsRounded: return QStringLiteral("numbers keep only 15 significant digits");
    case ConvertedValue::RoundedToWhole: return QStringLiteral("values rounded to whole numbers");
    case ConvertedValue::BeyondRangeBecomesNull: return QStringLiteral("values beyond the range of Integer become null");
    case ConvertedValue::BecomesTruth: return QStringLiteral("values become true or false");
    case ConvertedValue::None: break;
    }
    return {};
}

// Counts one kind of loss over a column's values, keeping the first as the example.
class Tally
{
public:
    Tally(QString column, QString what) : loss_{std::move(column), std::move(what), 0, {}} {}
    template <typename Text>
    void add(Text &&text)
    {
        // The example is passed as a callable so its text is built only for the first value. The
        // post-increment means the first call sees a count of 0.
        if (loss_.count++ == 0) loss_.example = exampleText(text());
    }
    void into(std::vector<RestructureLoss> &losses) const
    {
        // A tally that never counted adds nothing, so the list holds only real losses.
        if (loss_.count > 0) losses.push_back(loss_);
    }

private:
    RestructureLoss loss_;
};

} // namespace

std::vector<RestructureLoss> CountRestructureLosses(MemTable &source, const std::vector<RestructureRow> &rows)
{
    std::vector<FieldRow> fieldRows;
    for (const RestructureRow &row : rows) fieldRows.push_back({row.newName, row.kind, row.size});
    // These are the rebuild's own definitions, so the same column lists are refused with the same
    // ZemError.
    const std::vector<FieldDef> defs = fieldDefsFromRows(fieldRows);
    source.CheckBrowseMode();
    const std::vector<const Field *> feeds = RestructureSources(source, rows);
    const TextPool &pool = source.pool();
    // Every record is rebuilt, the ones a filter hides too.
    const std::vector<std::uint32_t> &order = source.recordOrder();
    std::vector<RestructureLoss> losses;

    for (int s = 0; s < source.FieldCount(); ++s) {
        const Field &from = source.Fields(s);
        const QString name = from.FieldName();
        // The match is by pointer: a source column survives if some row's feed is it, and that
        // row's index selects its target definition.
        const auto target = std::find(feeds.begin(), feeds.end(), &from);
        if (target == feeds.end()) {
            // A dropped column counts each of its non-null values.
            Tally dropped(name, QStringLiteral("the column is dropped with its values"));
            for (const std::uint32_t slot : order)
                if (!from.isNullAt(slot))
                    dropped.add([&] { return shownText(from, slot); });
            dropped.into(losses);
            continue;
        }
        const FieldDef &to = defs[static_cast<std::size_t>(target - feeds.begin())];
        const FieldType kind = from.DataType();
        // The phrase reads, for example, "texts cut to 12 characters (Name)", or "1 character"
        // when the size is 1.
        Tally cut(name, QStringLiteral("texts cut to %1 (%2)")
                            .arg(to.Size == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(to.Size), to.Name));
        std::vector<Tally> changes;
        // There is one tally per change from BlankBecomesNull to BecomesTruth, so change c sits at
        // index c - 1, as used below.
        for (int c = ConvertedValue::None + 1; c <= ConvertedValue::BecomesTruth; ++c)
            changes.emplace_back(name, QStringLiteral("%1 (%2)").arg(whatChanges(static_cast<ConvertedValue::Change>(c)), to.Name));
        std::string scratch;
        for (const std::uint32_t slot : order) {
            if (from.isNullAt(slot)) continue;
            const auto value = [&] { return shownText(from, slot); };
            // For a non-text target nothing is cut, and only a conversion change counts.
            if (to.DataType != FieldType::ftWideString) {
                const ConvertedValue converted = kind == FieldType::ftWideString
                                                     ? convertText(pool.view(from.textCellAt(slot)), to.DataType)
                                                     : convertNumber(numberAt(from, slot), kind, to.DataType);
                if (converted.change != ConvertedValue::None) changes[converted.change - 1].add(value);
                continue;
            }
            // A text column without a limit cuts nothing.
            if (to.Size <= 0) continue;
            if (kind == FieldType::ftWideString) {
                const std::string_view text = pool.view(from.textCellAt(slot));
                // This is the same two-step test appendCut uses: bytes first, then UTF-16 length.
                if (text.size() > static_cast<std::size_t>(to.Size) && utf8::utf16Length(text) > static_cast<std::size_t>(to.Size))
                    cut.add(value);
                continue;
            }
            // The text the rebuild stores, ASCII only: "true"/"false" or the number text.
            scratch.clear();
            if (kind == FieldType::ftBoolean) scratch.append(convert::truthToText(from.booleanAt(slot)));
            else if (kind == FieldType::ftInteger) scratch.append(convert::integerToText(from.integerAt(slot)));
            else appendNumber(scratch, from.floatAt(slot));
            // The lambda reads scratch by reference. This is sound because add calls it at once,
            // before the next record clears scratch.
            if (scratch.size() > static_cast<std::size_t>(to.Size)) cut.add([&] { return QString::fromLatin1(scratch); });
        }
        cut.into(losses);
        // Within a column, the cut tally comes before the change tallies, which follow the enum's
        // order.
        for (const Tally &tally : changes) tally.into(losses);
    }
    return losses;
}

// For example, column "Price", what "values rounded to whole numbers (Qty)", count 2 and example
// "2.5" give: Price: values rounded to whole numbers (Qty): 2 values, e.g. "2.5".
QString describeRestructureLosses(const std::vector<RestructureLoss> &losses)
{
    QStringList lines;
    for (const RestructureLoss &loss : losses)
        lines << QStringLiteral("%1: %2: %3 %4, e.g. \"%5\"")
                     .arg(loss.column, loss.what)
                     .arg(loss.count)
                     .arg(loss.count == 1 ? QStringLiteral("value") : QStringLiteral("values"), loss.example);
    // There is no trailing newline, and an empty list gives an empty text.
    return lines.join(u'\n');
}

} // namespace zem
