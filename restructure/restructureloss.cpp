#include "restructureloss.h"

#include "fieldtext.h"
#include "memtable.h"
#include "numbertext.h"
#include "tabledefinition.h"
#include "textpool.h"
#include "utf8.h"

#include <algorithm>
#include <cmath>

namespace zem {

namespace {

bool isTruthWord(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    const auto equals = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((text[i] | 0x20) != word[i]) return false;
        return true;
    };
    return equals("true") || equals("false");
}

// Counts one kind of loss over a column's values, keeping the first as the example.
class Tally
{
public:
    Tally(QString column, QString what) : loss_{std::move(column), std::move(what), 0, {}} {}
    template <typename Text>
    void add(Text &&text)
    {
        if (loss_.count++ == 0) loss_.example = exampleText(text());
    }
    void into(std::vector<RestructureLoss> &losses) const
    {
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
    const std::vector<FieldDef> defs = fieldDefsFromRows(fieldRows);
    source.CheckBrowseMode();
    const std::vector<const Field *> feeds = RestructureSources(source, rows);
    const TextPool &pool = source.pool();
    const int count = source.RecordCount();
    std::vector<RestructureLoss> losses;

    for (int s = 0; s < source.FieldCount(); ++s) {
        const Field &from = source.Fields(s);
        const QString name = from.FieldName();
        const auto target = std::find(feeds.begin(), feeds.end(), &from);
        if (target == feeds.end()) {
            Tally dropped(name, QStringLiteral("the column is dropped with its values"));
            for (int pos = 0; pos < count; ++pos)
                if (const std::uint32_t slot = source.slotAt(pos); !from.isNullAt(slot))
                    dropped.add([&] { return from.stringAt(slot); });
            dropped.into(losses);
            continue;
        }
        const FieldDef &to = defs[static_cast<std::size_t>(target - feeds.begin())];
        const FieldType kind = from.DataType();
        Tally cut(name, QStringLiteral("texts cut to %1 characters (%2)").arg(to.Size).arg(to.Name));
        Tally noNumber(name, QStringLiteral("texts that are no numbers become 0 (%1)").arg(to.Name));
        Tally truth(name, QStringLiteral("values become true or false (%1)").arg(to.Name));
        Tally whole(name, QStringLiteral("values rounded to whole numbers or, beyond their range, null (%1)").arg(to.Name));
        std::string scratch;
        for (int pos = 0; pos < count; ++pos) {
            const std::uint32_t slot = source.slotAt(pos);
            if (from.isNullAt(slot)) continue;
            const auto value = [&] { return from.stringAt(slot); };
            if (kind == FieldType::ftWideString) {
                const std::string_view text = pool.view(TextRef::unpack(from.rawAt(slot)));
                switch (to.DataType) {
                case FieldType::ftWideString:
                    if (to.Size > 0 && text.size() > static_cast<std::size_t>(to.Size) &&
                        utf8::utf16Length(text) > static_cast<std::size_t>(to.Size))
                        cut.add(value);
                    break;
                case FieldType::ftFloat:
                case FieldType::ftInteger: {
                    const auto number = convert::textAsNumber(text);
                    if (!number && !text.empty()) noNumber.add(value);
                    else if (number && to.DataType == FieldType::ftInteger && std::nearbyint(*number) != *number) whole.add(value);
                    break;
                }
                case FieldType::ftBoolean:
                    if (!isTruthWord(text)) truth.add(value);
                    break;
                default: break;
                }
                continue;
            }
            const double number = kind == FieldType::ftBoolean ? (from.booleanAt(slot) ? 1.0 : 0.0)
                                : kind == FieldType::ftInteger ? from.integerAt(slot) : from.floatAt(slot);
            switch (to.DataType) {
            case FieldType::ftWideString: {
                if (to.Size <= 0) break;
                // The text the rebuild stores, ASCII only: "true"/"false" or the number text.
                scratch.clear();
                if (kind == FieldType::ftBoolean) scratch.append(convert::truthToText(from.booleanAt(slot)));
                else if (kind == FieldType::ftInteger) scratch.append(std::to_string(from.integerAt(slot)));
                else appendNumber(scratch, number);
                if (scratch.size() > static_cast<std::size_t>(to.Size)) cut.add([&] { return QString::fromLatin1(scratch); });
                break;
            }
            case FieldType::ftBoolean:
                if (kind != FieldType::ftBoolean && number != 0 && number != 1) truth.add(value);
                break;
            case FieldType::ftInteger:
                if (std::int32_t i = 0; kind == FieldType::ftFloat && (!convert::numberToInteger(number, i) || i != number)) whole.add(value);
                break;
            default: break;
            }
        }
        for (const Tally *tally : {&cut, &noNumber, &truth, &whole}) tally->into(losses);
    }
    return losses;
}

QString describeRestructureLosses(const std::vector<RestructureLoss> &losses)
{
    QStringList lines;
    for (const RestructureLoss &loss : losses)
        lines << QStringLiteral("%1: %2: %3 %4, e.g. \"%5\"")
                     .arg(loss.column, loss.what)
                     .arg(loss.count)
                     .arg(loss.count == 1 ? QStringLiteral("value") : QStringLiteral("values"), loss.example);
    return lines.join(u'\n');
}

} // namespace zem
