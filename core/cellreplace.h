#pragma once

#include "cellscope.h"
#include "memtable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zem {

class CellSearch;

// What replacing every match in a scope would write, worked out before anything changes:
// the new values as typing the new texts would store them, or why cells refuse them.
struct ReplacePlan
{
    static constexpr int kNamedRefusals = 5;

    std::vector<CellWrite> writes; // changed cells only, row by row
    long long records = 0;         // records holding a changed cell
    long long refused = 0;
    QStringList refusals; // the first few: "record 12, Price: "x" is not a number"

    bool acceptable() const { return refused == 0; }
};

// Reads the matching cells of scope on both cores; progress may throw to end the work.
ReplacePlan planReplacement(const MemTable &table, const CellSearch &search, const QString &replacement, const CellScope &scope,
                            const std::function<void(long long, long long)> &progress = {});

// "Replaced 120 values in 97 records".
QString replacedText(const ReplacePlan &plan);
// Why nothing was replaced, naming the first few cells.
QString refusedReplacementText(const ReplacePlan &plan);

} // namespace zem
