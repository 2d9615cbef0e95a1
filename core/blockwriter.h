#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zem {

class MemTable;
class RecordBlock;

// Appends the bytes of one block's records to out. Runs on either core, several blocks at
// once: it must only read the block and shared constants.
using BlockFormat = std::function<void(const RecordBlock &block, std::string &out)>;
// Takes the bytes in file order; called on either core, one call at a time. May throw.
using ByteSink = std::function<void(std::string_view)>;
// Hears of the records written on the calling thread; may throw to end the walk.
using RecordProgress = std::function<void(long long done, long long total)>;

// Which records a writer writes: every one (files are whole, whatever the view shows), or
// only those a filtered view shows.
enum class WrittenRecords { All, Shown };

// Writes the records in the table's current order: block by block, each gathered and
// formatted on one of both cores while the bytes of the blocks before go to the sink. The
// table must not change meanwhile; an edit in progress that changed something is refused
// (ZemError), since it is not among the stored records.
void writeRecordBlocks(const MemTable &table, const BlockFormat &format, const ByteSink &sink,
                       const RecordProgress &progress = {}, WrittenRecords which = WrittenRecords::All);

} // namespace zem
