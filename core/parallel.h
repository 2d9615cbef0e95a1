#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace zem {

// Runs work(i) for every i below count, spread over the machine's cores (two threads at
// most: the editor's long steps have no more than that to gain). Each i runs once; work
// must not throw and must touch nothing another i touches.
template <typename Work>
void parallelFor(std::size_t count, Work &&work)
{
    const bool twoCores = std::thread::hardware_concurrency() > 1 && count > 1;
    if (!twoCores) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
    };
    std::thread helper(worker);
    worker();
    helper.join();
}

// parallelFor for work that may throw: every i still runs, and once both threads are done
// the exception of the lowest i that threw is raised.
template <typename Work>
void parallelForThrowing(std::size_t count, Work &&work)
{
    std::vector<std::exception_ptr> failures(count);
    parallelFor(count, [&](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr &failure : failures)
        if (failure) std::rethrow_exception(failure);
}

// The progress of a job that runs on both cores: each thread adds what it did, and the
// thread that made this object passes it on to report(done, total), which may throw to
// end the job. Once it threw, stopped() tells the other thread to leave off; the
// exception travels out through parallelForThrowing.
class SharedProgress
{
public:
    SharedProgress(std::function<void(long long, long long)> report, long long total)
        : report_(std::move(report)), total_(total), owner_(std::this_thread::get_id()) {}

    void advance(long long done)
    {
        const long long now = done_.fetch_add(done, std::memory_order_relaxed) + done;
        if (!report_ || std::this_thread::get_id() != owner_) return;
        try {
            report_(std::min(now, total_), total_);
        } catch (...) {
            stopped_.store(true, std::memory_order_relaxed);
            throw;
        }
    }
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

private:
    std::function<void(long long, long long)> report_;
    long long total_;
    std::thread::id owner_;
    std::atomic<long long> done_{0};
    std::atomic<bool> stopped_{false};
};

} // namespace zem
