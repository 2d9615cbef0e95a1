/*
 * Finds cells whose shown text matches a search: plain or regular expression, the whole cell or a
 * part of it, with or without case. The constructor works out once what can match at all: whether
 * "true" or "false" match, whether a number's text can, and it turns an invalid expression into an
 * empty search that matches nothing. Cells are numbered row by row (cell = row × columns +
 * column). find walks them from a position and wraps once, using scan, which gathers a few blocks
 * of view rows at a time on both cores and keeps the first hit in the search's direction. visit
 * and count go through every job of a scope in parallel and report each match with its job's
 * index.
 */
#include "cellsearch.h"

#include "field.h"
#include "memtable.h"
#include "numbertext.h"
#include "parallel.h"
#include "recordblock.h"
#include "textpool.h"
#include "utf8.h"

#include <algorithm>
#include <vector>

namespace zem {

CellSearch::CellSearch(const QString &text, bool matchCase, bool wholeCell, bool regex)
    : matchCase_(matchCase), wholeCell_(wholeCell), regex_(regex), empty_(text.isEmpty()), wanted_(text),
      match_(text, wholeCell ? TextMatch::Mode::Equals : TextMatch::Mode::Contains, matchCase)
{
    if (regex_ && !empty_) {
        // The group keeps an alternation such as "a|b" inside both anchors, so a whole-cell search
        // needs the whole cell to match.
        pattern_ = wholeCell_ ? QStringLiteral("\\A(?:") + text + QStringLiteral(")\\z") : text;
        patternOptions_ = QRegularExpression::UseUnicodePropertiesOption;
        if (!matchCase_) patternOptions_ |= QRegularExpression::CaseInsensitiveOption;
        // An invalid pattern sets problem_ and empty_, so every search with it finds nothing.
        if (const QRegularExpression check(pattern_, patternOptions_); !check.isValid()) {
            problem_ = QStringLiteral("Not a valid regular expression: %1").arg(check.errorString());
            empty_ = true;
        }
    }
    const std::string needle = text.toStdString();
    // Truth cells are shown as "true" or "false", so whether each matches is known here once, for
    // every cell.
    trueMatches_ = !empty_ && matchesText("true");
    falseMatches_ = !empty_ && matchesText("false");
    // A plain needle holding any other character is taken to match no number cell, and number
    // columns are then skipped; lower-case 'e' counts only when case is ignored, where it matches
    // 'E'. A regular expression may match anything.
    numberPossible_ = !empty_ && (regex_ || std::all_of(needle.begin(), needle.end(), [&](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || (!matchCase_ && c == 'e');
    }));
}

const QRegularExpression &CellSearch::expression() const
{
    // Each thread matches with its own compiled copy: the two cores share no match state.
    thread_local QRegularExpression compiled;
    // The cached copy is compiled again only when this thread last matched another pattern or
    // other options.
    if (compiled.pattern() != pattern_ || compiled.patternOptions() != patternOptions_)
        compiled = QRegularExpression(pattern_, patternOptions_);
    return compiled;
}

QString CellSearch::replaced(const QString &shown, const QString &replacement) const
{
    QString out = shown;
    // Replacement with an expression may use its captures, such as \1.
    if (regex_) return out.replace(expression(), replacement);
    // Only matched cells are replaced, and a whole-cell match means the shown text is the needle,
    // so the result is the replacement itself.
    if (wholeCell_) return replacement;
    return out.replace(wanted_, replacement, matchCase_ ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool CellSearch::matchesText(std::string_view utf8) const
{
    if (regex_) return expression().match(utf8::toQString(utf8)).hasMatch();
    return match_.matches(utf8);
}

bool CellSearch::mayOccurInTexts(const TextPool &pool) const
{
    if (empty_) return false;
    // A quick gate for text columns: a plain search that neither may match within
    // textcell::kHeldBytes nor occurs anywhere in the pool's bytes cannot match any text cell, and
    // text columns are skipped. An expression always passes.
    return regex_ || match_.mayMatchWithin(textcell::kHeldBytes) || match_.mayOccurIn(pool.whole());
}

bool CellSearch::canMatch(const Field &field) const
{
    if (empty_) return false;
    switch (field.DataType()) {
    case FieldType::ftBoolean: return trueMatches_ || falseMatches_;
    case FieldType::ftFloat:
    case FieldType::ftInteger: return numberPossible_;
    default: return true;
    }
}

// Values that are not text are rendered as they are shown, floats by appendNumber and integers by
// std::to_string, and matched as text.
bool CellSearch::matchesValue(FieldType type, double number, std::int32_t integer, bool truth, std::string_view text) const
{
    switch (type) {
    case FieldType::ftBoolean: return truth ? trueMatches_ : falseMatches_;
    case FieldType::ftFloat: {
        if (!numberPossible_) return false;
        std::string shown;
        appendNumber(shown, number);
        return matchesText(shown);
    }
    case FieldType::ftInteger: return numberPossible_ && matchesText(std::to_string(integer));
    default: return matchesText(text);
    }
}

bool CellSearch::matches(const Field &field, std::uint32_t slot) const
{
    // A null cell never matches.
    if (empty_ || field.isNullAt(slot)) return false;
    return matchesValue(field.DataType(), field.floatAt(slot), field.integerAt(slot), field.booleanAt(slot), field.textViewAt(slot));
}

std::vector<bool> CellSearch::wantedColumns(const MemTable &table, const std::vector<bool> *columns, bool textsMayMatch) const
{
    std::vector<bool> wanted(static_cast<std::size_t>(table.FieldCount()));
    for (int c = 0; c < table.FieldCount(); ++c) {
        const Field &field = table.Fields(c);
        const auto i = static_cast<std::size_t>(c);
        // A columns vector shorter than the table leaves the columns beyond it out; no columns
        // means every column.
        wanted[i] = (!columns || (i < columns->size() && (*columns)[i])) && canMatch(field) &&
                    (field.DataType() != FieldType::ftWideString || textsMayMatch);
    }
    return wanted;
}

// Looks at the cells from first up to end and returns the first matching cell index going forward,
// or the last going back.
std::optional<long long> CellSearch::scan(const MemTable &table, long long first, long long end, bool forward, bool textsMayMatch,
                                          const std::vector<bool> *columnsInScope) const
{
    if (first >= end) return std::nullopt;
    const int columns = table.FieldCount();
    const std::vector<bool> wanted = wantedColumns(table, columnsInScope, textsMayMatch);
    // No column can match, so nothing is gathered.
    if (std::find(wanted.begin(), wanted.end(), true) == wanted.end()) return std::nullopt;
    const auto rowOf = [&](long long cell) { return static_cast<int>(cell / columns); };
    const int firstRow = rowOf(first);
    const int lastRow = rowOf(end - 1);
    const int blocks = (lastRow - firstRow) / RecordBlock::kRows + 1;
    constexpr long long kNone = -1;
    // The block's first match in row-by-row order (its last going back), each column read
    // down the gathered block as it lies in memory.
    const auto scanBlock = [&](const RecordBlock &block) {
        long long best = kNone;
        const int rows = block.size();
        for (int c = 0; c < columns; ++c) {
            if (!wanted[static_cast<std::size_t>(c)]) continue;
            const FieldType type = block.type(c);
            for (int i = 0; i < rows; ++i) {
                const int r = forward ? i : rows - 1 - i;
                const long long cell = static_cast<long long>(block.first() + r) * columns + c;
                // Rows run in the search's direction, so once a cell passes the best hit from an
                // earlier column, no later row can win. For example going forward with a hit in
                // column 0 at row 5, column 1 still wins with a hit at row 2.
                if (best != kNone && (forward ? cell >= best : cell <= best)) break;
                // first and end may fall inside a row, so cells beyond them in the first and last
                // rows are skipped one by one.
                if (cell < first || cell >= end || block.isNull(c, r)) continue;
                const bool text = type == FieldType::ftWideString;
                if (matchesValue(type, text ? 0 : block.number(c, r), text ? 0 : block.integer(c, r), !text && block.truth(c, r),
                                 text ? block.text(c, r) : std::string_view())) {
                    best = cell;
                    break;
                }
            }
        }
        return best;
    };
    // A few blocks at a time, on both cores; the first of them in the search's direction
    // that holds a match has the one wanted.
    constexpr int kBlocksAtOnce = 4;
    std::vector<RecordBlock> gathered(kBlocksAtOnce);
    std::vector<long long> found(kBlocksAtOnce);
    for (int b0 = 0; b0 < blocks; b0 += kBlocksAtOnce) {
        const int n = std::min(kBlocksAtOnce, blocks - b0);
        parallelForThrowing(static_cast<std::size_t>(n), [&](std::size_t i) {
            const int b = b0 + static_cast<int>(i);
            // Going back, block b ends kRows × b rows above lastRow and starts up to kRows rows
            // before that, never before firstRow.
            const int blockStart = forward ? firstRow + b * RecordBlock::kRows : std::max(firstRow, lastRow - (b + 1) * RecordBlock::kRows + 1);
            const int blockEnd = forward ? std::min(lastRow + 1, blockStart + RecordBlock::kRows) : lastRow - b * RecordBlock::kRows + 1;
            // Only the wanted columns are gathered.
            gathered[i].gather(table, table.viewOrder(), blockStart, blockEnd - blockStart, wanted);
            found[i] = scanBlock(gathered[i]);
        });
        // Blocks are numbered in the search's direction, so the lowest one with a hit holds the
        // answer and no further blocks are read.
        for (int i = 0; i < n; ++i)
            if (found[static_cast<std::size_t>(i)] != kNone) return found[static_cast<std::size_t>(i)];
    }
    return std::nullopt;
}

std::optional<CellPosition> CellSearch::find(const MemTable &table, CellPosition from, bool forward, bool *wrapped,
                                             const CellScope *scope) const
{
    if (wrapped) *wrapped = false;
    const int columns = table.FieldCount();
    const long long total = static_cast<long long>(table.ViewRowCount()) * columns;
    if (empty_ || total == 0) return std::nullopt;
    // The column is clamped into the table, then the cell index; for example 3 columns and row 1,
    // column 2 give cell 5.
    const long long at = std::clamp(static_cast<long long>(from.row) * columns + std::clamp(from.column, 0, columns - 1), 0LL, total - 1);
    const bool texts = mayOccurInTexts(table.pool());
    // The cells from first to end, each band of the scope in the search's direction.
    const auto scanRange = [&](long long first, long long end) -> std::optional<long long> {
        if (!scope) return scan(table, first, end, forward, texts);
        const auto &bands = scope->bands;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            // Going back, the bands are taken from the last, so the first hit found is the nearest
            // one.
            const CellScope::Band &band = bands[forward ? i : bands.size() - 1 - i];
            const long long bandFirst = std::max(first, static_cast<long long>(band.top) * columns);
            const long long bandEnd = std::min(end, static_cast<long long>(band.bottom + 1) * columns);
            if (auto found = scan(table, bandFirst, bandEnd, forward, texts, &band.columns)) return found;
        }
        return std::nullopt;
    };
    // The starting cell is skipped at first; after wrapping it is the last cell looked at going
    // forward (0 to at inclusive), and going back the second pass covers at to the end.
    std::optional<long long> found = forward ? scanRange(at + 1, total) : scanRange(0, at);
    if (!found) {
        found = forward ? scanRange(0, at + 1) : scanRange(at, total);
        if (found && wrapped) *wrapped = true;
    }
    if (!found) return std::nullopt;
    return CellPosition{static_cast<int>(*found / columns), static_cast<int>(*found % columns)};
}

// One job for each block of up to kRows rows of each band, in band order; jobCount must give the
// same count, since callers size their result vectors by it and index them by job.
std::vector<CellSearch::Job> CellSearch::jobs(const CellScope &scope) const
{
    std::vector<Job> out;
    for (const CellScope::Band &band : scope.bands)
        for (int first = band.top; first <= band.bottom; first += RecordBlock::kRows)
            out.push_back({first, std::min(RecordBlock::kRows, band.bottom - first + 1), &band.columns});
    return out;
}

std::size_t CellSearch::jobCount(const CellScope &scope)
{
    std::size_t n = 0;
    for (const CellScope::Band &band : scope.bands)
        n += static_cast<std::size_t>((band.bottom - band.top + RecordBlock::kRows) / RecordBlock::kRows);
    return n;
}

void CellSearch::visit(const MemTable &table, const CellScope &scope, const Visitor &found,
                       const std::function<void(long long, long long)> &progress) const
{
    if (empty_) return;
    const bool texts = mayOccurInTexts(table.pool());
    const std::vector<Job> list = jobs(scope);
    long long rows = 0;
    for (const Job &job : list) rows += job.count;
    // At least 1, so a scope with no rows still gives the progress a non-zero total.
    SharedProgress shared(progress, std::max(1LL, rows));
    parallelForThrowing(list.size(), [&](std::size_t j) {
        // Once the shared progress has stopped, the remaining jobs do nothing.
        if (shared.stopped()) return;
        const Job &job = list[j];
        // Worked out per job, since each band has its own columns.
        const std::vector<bool> wanted = wantedColumns(table, job.columns, texts);
        if (std::find(wanted.begin(), wanted.end(), true) != wanted.end()) {
            RecordBlock block;
            block.gather(table, table.viewOrder(), job.first, job.count, wanted);
            for (int r = 0; r < block.size(); ++r) {
                // Row by row, then column by column, so each job reports its matches in row order,
                // which planReplacement's record count relies on.
                for (int c = 0; c < block.columnCount(); ++c) {
                    if (!wanted[static_cast<std::size_t>(c)] || block.isNull(c, r)) continue;
                    const bool text = block.type(c) == FieldType::ftWideString;
                    if (matchesValue(block.type(c), text ? 0 : block.number(c, r), text ? 0 : block.integer(c, r), !text && block.truth(c, r),
                                     text ? block.text(c, r) : std::string_view()))
                        found(j, block, c, r);
                }
            }
        }
        shared.advance(job.count);
    });
}

CellSearch::Count CellSearch::count(const MemTable &table, const CellScope &scope, CellPosition at,
                                    const std::function<void(long long, long long)> &progress) const
{
    const std::size_t n = jobCount(scope);
    std::vector<long long> totals(n, 0), before(n, 0);
    // Each job counts in its own slots, so the cores never write the same counter.
    visit(table, scope, [&](std::size_t job, const RecordBlock &block, int column, int row) {
        ++totals[job];
        const int shownRow = block.first() + row;
        // Matches in earlier rows, or earlier columns of the same row, count as before; the match
        // at the position itself does not.
        if (shownRow < at.row || (shownRow == at.row && column < at.column)) ++before[job];
    }, progress);
    Count result;
    for (std::size_t j = 0; j < n; ++j) {
        result.total += totals[j];
        result.before += before[j];
    }
    return result;
}

} // namespace zem
