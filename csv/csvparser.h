#pragma once

#include "csvcolumnsbuilder.h"
#include "csvreader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

// Reads UTF-8 text into columns as readCsv describes, taking it in blocks of any size: a
// record that a block's end cuts (inside quotes, between CR and LF, inside a longer
// delimiter) is kept and read again once the next block came, and only complete records
// reach the table, so every cut gives the table that the whole text gives.
class CsvParser
{
public:
    // Records parsed on one thread and put in the table on another: the fields of a block
    // as places in its text (or, for a record that began in an earlier block or whose text
    // was normalised, in arena).
    struct Records
    {
        struct Field
        {
            std::size_t offset;
            std::size_t length;
            bool inArena;
        };
        std::string text;
        std::string arena;
        std::vector<Field> fields;
        std::vector<std::size_t> rowEnds; // fields' end of each row
        void clear()
        {
            arena.clear();
            fields.clear();
            rowEnds.clear();
        }
    };

    // textBytes: the text's expected length (for reserving), 0 when unknown.
    CsvParser(const CsvReadSettings &settings, CsvTable &out, std::uint32_t maxRows, std::uint64_t textBytes);
    ~CsvParser();

    // The next block; the last one passes atEnd (it may be empty). Finishes the table then.
    void feed(std::string_view text, bool atEnd);
    // The same, parsing only: the data records go to records (text being records.text), the
    // names to the table; add() puts them in the table and finish() ends it, so parsing and
    // building can run on two threads.
    void feed(Records &records, bool atEnd);
    void add(const Records &records);
    void finish();
    // Whether maxRows rows are read: the rest of the text is not needed.
    bool full() const { return full_; }

private:
    void start(std::string_view text);
    std::size_t parseRecords(const char *p, std::size_t n, bool atEnd);
    std::size_t parseRecord(const char *p, std::size_t i, std::size_t n, bool atEnd);
    std::size_t parseLine(const char *p, std::size_t i, std::size_t n, bool atEnd);
    void stage(std::size_t from) { staged_.push_back({nullptr, from, arena_.size() - from}); }
    void stage(const char *p, std::size_t n) { staged_.push_back({p, 0, n}); }
    void commit();
    void collect();

    struct Staged
    {
        const char *text; // nullptr: in arena_ from offset
        std::size_t offset;
        std::size_t length;
    };

    CsvReadSettings settings_;
    CsvTable &out_;
    std::uint32_t maxRows_;
    std::uint64_t textBytes_;
    std::unique_ptr<CsvColumnsBuilder> builder_; // made with the first lines' row estimate
    std::string delimiter_;
    char first_ = '\r';
    std::vector<int> splits_;
    bool headerPending_;
    bool full_ = false;
    bool finished_ = false;
    Records *records_ = nullptr; // collecting instead of building
    std::string pending_;         // the start of a record the last block cut
    std::size_t retryAt_ = 0;     // pending_ is read again once this long: linear time
    std::vector<Staged> staged_;  // the current record's fields
    std::string arena_;           // their texts where they differ from the input
};

} // namespace zem
