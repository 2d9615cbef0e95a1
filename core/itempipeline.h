#pragma once

#include "tablefilestream.h"
#include "tableitems.h"

namespace zem {

// What tokenizing the whole source found: the layout's failure or the column count the
// array ends with, and where its body ended.
struct TokenizedSource
{
    ReadOutcome outcome;
    std::size_t columnCount = 0;
    std::uint64_t bodyEnd = 0;
};

// Reads, decodes and tokenizes the source (as streamText and ItemTokenizer do) and hands
// the items to the sink on the calling thread. A source of more than two blocks is read and
// tokenized on a second thread while the sink builds on this one, which also checks the
// blocks' UTF-8 (the three take about the same time as two halves). progress is heard on the calling thread and may throw to end
// the read, as may the sink; the second thread is then stopped before the exception goes on.
TokenizedSource tokenizeSource(ByteSource &source, const QString &shownName, TextEncoding &encoding, const ArrayEnd &end,
                               std::size_t blockSize, ItemSink &sink, const ReadProgress &progress);

} // namespace zem
