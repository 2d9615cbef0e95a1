#pragma once

#include "cellscope.h"
#include "fieldtype.h"
#include "textmatch.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zem {

class Field;
class MemTable;
class RecordBlock;
class TextPool;

struct CellPosition
{
    int row = 0; // in the table's current order
    int column = 0;
    bool operator==(const CellPosition &) const = default;
};

// Finds cells by the text they show (numbers in the number text, truth values "true" and
// "false", nulls as nothing), straight on the stored values: a million records are searched
// without making a text of each cell. The text is a regular expression when regex is set
// (Perl syntax; a whole cell must match it as a whole).
class CellSearch
{
public:
    CellSearch(const QString &text, bool matchCase, bool wholeCell, bool regex = false);

    // Why nothing can match (a regular expression that does not compile), empty when all is well.
    QString problem() const { return problem_; }

    bool matches(const Field &field, std::uint32_t slot) const;

    // The next matching cell after from (before it, going back), row by row in the view's
    // order, around the end once: the cell at from comes last. wrapped tells whether the
    // search went past the end (the start, going back) to find it. Only the cells of scope,
    // when one is given.
    std::optional<CellPosition> find(const MemTable &table, CellPosition from, bool forward, bool *wrapped = nullptr,
                                     const CellScope *scope = nullptr) const;

    // How many cells of scope match, and how many of them come before at (row by row).
    struct Count
    {
        long long total = 0;
        long long before = 0;
    };
    Count count(const MemTable &table, const CellScope &scope, CellPosition at,
                const std::function<void(long long, long long)> &progress = {}) const;

    // Each matching cell of scope, read a block of rows at a time on both cores: found(job,
    // block, column, row in the block) runs on the thread that read the block. Jobs are
    // numbered in the order of their rows, below jobCount(scope); a job's cells come row by row.
    using Visitor = std::function<void(std::size_t job, const RecordBlock &block, int column, int row)>;
    static std::size_t jobCount(const CellScope &scope);
    void visit(const MemTable &table, const CellScope &scope, const Visitor &found,
               const std::function<void(long long, long long)> &progress = {}) const;

    // What a replacement makes of the text a matching cell shows: every match of the text
    // (the whole cell for a whole-cell search) replaced; in a regular expression's
    // replacement \1 to \99 take its captures.
    QString replaced(const QString &shown, const QString &replacement) const;

private:
    struct Job
    {
        int first = 0;
        int count = 0;
        const std::vector<bool> *columns = nullptr;
    };
    std::vector<Job> jobs(const CellScope &scope) const;
    // Which columns of the table a search of the texts can match at all, of those given.
    std::vector<bool> wantedColumns(const MemTable &table, const std::vector<bool> *columns, bool textsMayMatch) const;
    // The thread's own compiled copy of the expression.
    const QRegularExpression &expression() const;

    bool matchesText(std::string_view utf8) const;
    // A cell that is not null, of the given kind: only the value of that kind is read.
    bool matchesValue(FieldType type, double number, std::int32_t integer, bool truth, std::string_view text) const;
    bool canMatch(const Field &field) const;
    // Whether any text cell of the table can hold a match: one pass over its whole text pool
    // can rule out every text cell at once.
    bool mayOccurInTexts(const TextPool &pool) const;
    std::optional<long long> scan(const MemTable &table, long long first, long long end, bool forward, bool textsMayMatch,
                                  const std::vector<bool> *columns = nullptr) const;

    bool matchCase_;
    bool wholeCell_;
    bool regex_;
    bool empty_;
    QString wanted_;
    TextMatch match_;
    QString pattern_; // the expression as compiled: anchored for a whole cell
    QRegularExpression::PatternOptions patternOptions_;
    QString problem_;
    bool trueMatches_ = false;
    bool falseMatches_ = false;
    bool numberPossible_ = false; // only characters a number's text holds
};

} // namespace zem
