/*
 * Works out a find-and-replace before anything is written. CellSearch::visit hands each matching
 * cell to a callback, one job per block of view rows, and the callback renders the cell as it is
 * shown, applies the replacement and checks the result as typing would. Each job fills its own
 * JobResult, so the cores share no vector. The results are then merged in job order, which follows
 * the scope's rows, counting the records touched and keeping the first few refusal lines.
 */
#include "cellreplace.h"

#include "cellinput.h"
#include "cellsearch.h"
#include "fieldtext.h"
#include "numbertext.h"
#include "recordblock.h"
#include "utf8.h"

namespace zem {

namespace {

// The text the replacement works on, in the form a user would type: replacing "true" with "no" in
// a truth column reads back as false.
QString shownText(const RecordBlock &block, int column, int row)
{
    switch (block.type(column)) {
    case FieldType::ftFloat: return formatNumberText(block.number(column, row));
    case FieldType::ftInteger: return QString::number(block.integer(column, row));
    case FieldType::ftBoolean: return block.truth(column, row) ? QStringLiteral("true") : QStringLiteral("false");
    default: return utf8::toQString(block.text(column, row));
    }
}

// refused counts every refusal of the job; refusals keeps only the first kNamedRefusals lines.
struct JobResult
{
    std::vector<CellWrite> writes;
    long long refused = 0;
    QStringList refusals;
};

} // namespace

ReplacePlan planReplacement(const MemTable &table, const CellSearch &search, const QString &replacement, const CellScope &scope,
                            const std::function<void(long long, long long)> &progress)
{
    std::vector<JobResult> results(CellSearch::jobCount(scope));
    search.visit(table, scope, [&](std::size_t job, const RecordBlock &block, int column, int row) {
        JobResult &out = results[job];
        const QString shown = shownText(block, column, row);
        const QString text = search.replaced(shown, replacement);
        // A cell whose text comes out unchanged is neither written nor counted.
        if (text == shown) return;
        const Field &field = table.Fields(column);
        // The block's first view row plus the row within it gives the view row; messages count
        // records from 1.
        const int shownRow = block.first() + row;
        const auto refuse = [&](const QString &reason) {
            // The counter goes on past the limit so the total stays exact while lines stop being
            // added.
            if (++out.refused <= ReplacePlan::kNamedRefusals)
                out.refusals << QStringLiteral("record %1, %2: %3").arg(shownRow + 1).arg(field.FieldName(), reason);
        };
        CellBuffer value;
        if (field.DataType() == FieldType::ftWideString) {
            if (exceedsSize(text, field.Size())) {
                refuse(QStringLiteral("\"%1\" is longer than the %2 characters the column holds").arg(exampleText(text)).arg(field.Size()));
                return;
            }
            value.null = false;
            value.text = text;
        } else {
            const CellInput input = readCellInput(field.DataType(), text);
            if (input.outcome == CellInput::Refused) {
                refuse(refusalReason(field.DataType(), text));
                return;
            }
            // An empty text in a number, whole-number or truth cell stores null; only the member
            // of the column's kind gets the value, the others stay 0.
            value.null = input.outcome == CellInput::Null;
            if (!value.null) {
                value.number = field.DataType() == FieldType::ftFloat ? input.number : 0;
                value.integer = field.DataType() == FieldType::ftInteger ? input.integer : 0;
                value.truth = field.DataType() == FieldType::ftBoolean && input.truth;
            }
        }
        out.writes.push_back({shownRow, column, std::move(value)});
    }, progress);

    ReplacePlan plan;
    std::size_t count = 0;
    for (const JobResult &r : results) count += r.writes.size();
    plan.writes.reserve(count);
    // Jobs follow the scope's rows in order and each job reports row by row, so a change of row
    // means a new record. For example writes at rows 4, 4 and 9 count 2 records.
    int lastRow = -1;
    for (JobResult &r : results) {
        plan.refused += r.refused;
        // Each job capped its own lines, so the merged list is capped again, keeping the first
        // five in row order.
        for (const QString &line : r.refusals)
            if (plan.refusals.size() < ReplacePlan::kNamedRefusals) plan.refusals << line;
        for (CellWrite &w : r.writes) {
            if (w.row != lastRow) ++plan.records;
            lastRow = w.row;
            plan.writes.push_back(std::move(w));
        }
        // Frees each job's vector as soon as its writes are moved, rather than holding both copies
        // to the end.
        std::vector<CellWrite>().swap(r.writes);
    }
    return plan;
}

QString replacedText(const ReplacePlan &plan)
{
    const auto values = static_cast<long long>(plan.writes.size());
    return QStringLiteral("Replaced %1 %2 in %3 %4")
        .arg(values)
        .arg(values == 1 ? QStringLiteral("value") : QStringLiteral("values"))
        .arg(plan.records)
        .arg(plan.records == 1 ? QStringLiteral("record") : QStringLiteral("records"));
}

QString refusedReplacementText(const ReplacePlan &plan)
{
    // One refusal gets a singular sentence; the named lines follow on their own lines.
    QString text = plan.refused == 1 ? QStringLiteral("Nothing was replaced: a cell cannot take its new value.")
                                     : QStringLiteral("Nothing was replaced: %1 cells cannot take their new values.").arg(plan.refused);
    text += u'\n' + plan.refusals.join(u'\n');
    // For example 8 refusals with 5 named lines end with "and 3 more".
    if (plan.refused > plan.refusals.size()) text += QStringLiteral("\nand %1 more").arg(plan.refused - plan.refusals.size());
    return text;
}

} // namespace zem
