/*
 * Hints and pre-populates large fresh buffers on Linux; on other systems these calls do nothing.
 * preferHugePages and populate both shrink a range inward to whole pages, so partial pages at
 * either end are left alone. A Prefaulter hints every range when constructed. When more than one
 * hardware thread is reported, it runs run() on its own thread, which populates the ranges a chunk
 * at a time and publishes the number of finished rounds. The destructor stops and joins that
 * thread, so the ranges must stay mapped until then.
 */
#include "prefault.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zem {

namespace {

#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

std::uintptr_t pageSize()
{
    // The size is read once; a function-local static is initialised once even when several threads
    // call this.
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Populates the whole pages inside [start, start + length); false where the system
// cannot (before Linux 5.14).
bool populate(void *start, std::size_t length)
{
    const std::uintptr_t page = pageSize();
    // With 4096-byte pages, start 0x1010 and length 0x3000 give begin 0x2000 and end 0x4000, which
    // is two whole pages.
    const auto begin = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + length) & ~(page - 1);
    if (end <= begin) return true;
    return madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
}

#endif

} // namespace

void preferHugePages(void *start, std::size_t length)
{
#if defined(__linux__)
    const std::uintptr_t page = pageSize();
    const auto begin = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + length) & ~(page - 1);
    // The result is ignored because this is a hint only.
    if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)start;
    (void)length;
#endif
}

Prefaulter::Prefaulter(std::vector<Range> ranges, std::size_t chunk) : ranges_(std::move(ranges)), chunk_(chunk)
{
    for (const Range &r : ranges_) preferHugePages(r.start, r.length);
#if defined(__linux__)
    // Without a second hardware thread, no thread starts: running() stays false and roundsDone()
    // stays 0.
    if (std::thread::hardware_concurrency() > 1) thread_ = std::thread([this] { run(); });
#endif
}

Prefaulter::~Prefaulter()
{
    // run checks the flag once per round, so the join can wait for the round already in progress.
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

void Prefaulter::run()
{
#if defined(__linux__)
    std::size_t longest = 0;
    for (const Range &r : ranges_) longest = std::max(longest, r.length);
    for (std::size_t offset = 0; offset < longest && !stop_.load(std::memory_order_relaxed); offset += chunk_) {
        for (const Range &r : ranges_) {
            if (offset >= r.length) continue;
            // After the first failure no further rounds are tried, and roundsDone() stops growing.
            if (!populate(static_cast<char *>(r.start) + offset, std::min(chunk_, r.length - offset))) return;
        }
        // With 4 MiB chunks, the round starting at offset 8 MiB publishes 3.
        rounds_.store(offset / chunk_ + 1, std::memory_order_release);
    }
#endif
}

} // namespace zem
