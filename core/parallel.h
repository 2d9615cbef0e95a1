#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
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

} // namespace zem
