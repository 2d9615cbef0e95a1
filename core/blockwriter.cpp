#include "blockwriter.h"

#include "memtable.h"
#include "parallel.h"
#include "recordblock.h"
#include "zemerror.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zem {

namespace {

// Blocks formatted in one step: enough to keep both cores busy, few enough that the
// progress report and a cancel come often.
constexpr int kBlocksPerBatch = 8;

} // namespace

void writeRecordBlocks(const MemTable &table, const BlockFormat &format, const ByteSink &sink, const RecordProgress &progress,
                       WrittenRecords which)
{
    // Only stored records are written: a file that silently lacked the user's edit would be
    // lost data.
    if (table.Modified() && (table.State() == DataSetState::dsEdit || table.State() == DataSetState::dsInsert))
        throw ZemError(QStringLiteral("The record being edited must be posted before the table is written."));
    const std::vector<std::uint32_t> &order = which == WrittenRecords::All ? table.recordOrder() : table.viewOrder();
    const int count = static_cast<int>(order.size());
    constexpr int kBatchRows = kBlocksPerBatch * RecordBlock::kRows;
    std::vector<RecordBlock> blocks(kBlocksPerBatch);
    // Two sets of block texts: one is formatted while the other goes to the sink.
    std::array<std::vector<std::string>, 2> texts;
    texts[0].resize(kBlocksPerBatch);
    texts[1].resize(kBlocksPerBatch);
    std::size_t pending = 0; // blocks of the previous batch not yet in the sink
    for (int start = 0, batch = 0;; start += kBatchRows, ++batch) {
        const int rows = std::clamp(count - start, 0, kBatchRows);
        const auto blockCount = static_cast<std::size_t>((rows + RecordBlock::kRows - 1) / RecordBlock::kRows);
        if (blockCount == 0 && pending == 0) break;
        if (progress && rows > 0) progress(start, count);
        std::vector<std::string> &current = texts[static_cast<std::size_t>(batch % 2)];
        const std::vector<std::string> &previous = texts[static_cast<std::size_t>((batch + 1) % 2)];
        const std::size_t sinkItems = pending > 0 ? 1 : 0;
        parallelForThrowing(blockCount + sinkItems, [&](std::size_t item) {
            if (item < sinkItems) {
                for (std::size_t b = 0; b < pending; ++b) sink(previous[b]);
                return;
            }
            const std::size_t b = item - sinkItems;
            const int first = start + static_cast<int>(b) * RecordBlock::kRows;
            blocks[b].gather(table, order, first, std::min(RecordBlock::kRows, count - first));
            current[b].clear();
            format(blocks[b], current[b]);
        });
        pending = blockCount;
    }
}

} // namespace zem
