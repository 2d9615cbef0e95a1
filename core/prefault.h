#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace zem {

// Asks for huge pages for memory not yet touched, where the system gives them on request.
// A walk in a sorted order reads large columns and texts at scattered places; with small
// pages nearly every such read also misses the processor's cache of page addresses.
void preferHugePages(void *start, std::size_t length);

// Fresh memory costs a page fault per page on first touch, which on some machines costs
// more than the work done in it. A Prefaulter has the second core take those faults for
// ranges that are about to be written, chunk by chunk ahead of the writer. Does nothing
// where the system cannot populate memory ahead, or on a single core.
class Prefaulter
{
public:
    struct Range
    {
        void *start;
        std::size_t length;
    };

    // Asks for huge pages for the ranges, then populates them in rounds: the first chunk of
    // each, then the second of each, and so on, so writers that fill several ranges side by
    // side find theirs ready.
    explicit Prefaulter(std::vector<Range> ranges, std::size_t chunk = std::size_t{1} << 22);
    ~Prefaulter();
    Prefaulter(const Prefaulter &) = delete;
    Prefaulter &operator=(const Prefaulter &) = delete;

    // Rounds done so far: the first round * chunk bytes of every range are populated.
    std::size_t roundsDone() const { return rounds_.load(std::memory_order_acquire); }
    std::size_t chunk() const { return chunk_; }
    bool running() const { return thread_.joinable(); }

private:
    void run();

    std::vector<Range> ranges_;
    std::size_t chunk_;
    std::atomic<std::size_t> rounds_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace zem
