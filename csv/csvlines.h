#pragma once

#include <string>
#include <string_view>

namespace zem {

class RecordBlock;
struct CsvWriteSettings;

// Appends the CSV lines of a block's records to out, each ended by CR LF, in UTF-8: the
// fields as appendCsvField writes them, truth values "Wahr" and "Falsch", numbers in the
// number text, nulls empty. Reads only the block: runs on either core.
void appendCsvLines(const RecordBlock &block, std::string_view delimiter, const CsvWriteSettings &settings, std::string &out);

} // namespace zem
