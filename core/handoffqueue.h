#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace zem {

// Work handed from a producing thread to a consuming one, a few items in flight at most so
// the memory stays bounded; spent parts go back to the producer to be filled again, so a
// long read costs a few allocations in all. The producer ends with finish (an error beside
// it is raised by the consumer); the consumer may end early with stop, which makes the
// producer's next push fail.
template <typename Item, typename Spare = Item>
class HandOffQueue
{
public:
    explicit HandOffQueue(std::size_t capacity) : capacity_(capacity) {}

    // Producer: waits for room; false once the consumer stopped.
    bool push(Item item)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return full_.size() < capacity_ || stopped_; });
        if (stopped_) return false;
        full_.push_back(std::move(item));
        changed_.notify_all();
        return true;
    }
    // Producer: a spent part to fill again, or a new one.
    Spare spare()
    {
        std::lock_guard lock(mutex_);
        if (spares_.empty()) return Spare{};
        Spare part = std::move(spares_.back());
        spares_.pop_back();
        return part;
    }
    // Producer: nothing more comes.
    void finish(std::exception_ptr error = {})
    {
        std::lock_guard lock(mutex_);
        error_ = error;
        done_ = true;
        changed_.notify_all();
    }

    // Consumer: the next item, or none once the producer finished and every item is taken.
    std::optional<Item> pop()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !full_.empty() || done_; });
        if (full_.empty()) return std::nullopt;
        std::optional<Item> item(std::move(full_.front()));
        full_.pop_front();
        changed_.notify_all();
        return item;
    }
    void giveBack(Spare part)
    {
        std::lock_guard lock(mutex_);
        spares_.push_back(std::move(part));
    }
    void stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    std::exception_ptr error()
    {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> full_;
    std::vector<Spare> spares_;
    std::exception_ptr error_;
    bool done_ = false;
    bool stopped_ = false;
};

} // namespace zem
