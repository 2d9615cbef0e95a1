#pragma once

#include "restructure.h"

#include <QString>

#include <vector>

namespace zem {

class MemTable;

// What a rebuild would lose in one column: values cut, texts that are no numbers, values
// reduced to true or false or to whole numbers, a column dropped with its values.
struct RestructureLoss
{
    QString column;  // the source column
    QString what;    // what happens to the values, as a phrase of a sentence
    qint64 count = 0;
    QString example; // the first such value
};

// Counts, before anything changes, what RestructureTable would lose under these rows.
// Throws ZemError as the rebuild would for a refused column list.
std::vector<RestructureLoss> CountRestructureLosses(MemTable &source, const std::vector<RestructureRow> &rows);

// One line for each loss: "Column: what: N values, e.g. "example"".
QString describeRestructureLosses(const std::vector<RestructureLoss> &losses);

} // namespace zem
