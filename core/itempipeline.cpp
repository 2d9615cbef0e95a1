#include "itempipeline.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zem {

namespace {

// Items copied out of the tokenizer's buffer, which the next block overwrites; ends with
// the read's progress when the second thread heard of it, and may carry a block of text
// whose UTF-8 the calling thread checks (the check takes as long as tokenizing, so it is
// shared out to the thread that builds).
struct ItemBatch
{
    struct Entry
    {
        std::uint32_t length;
        FieldType kind;
    };
    std::string bytes;
    std::vector<Entry> entries;
    qint64 done = -1;
    qint64 total = 0;
    bool hasCheck = false;
    std::string checkText;
    std::uint64_t checkOffset = 0;
    bool checkLast = false;

    void clear()
    {
        bytes.clear();
        entries.clear();
        done = -1;
        hasCheck = false;
    }
};

// Batches between the two threads: a few in flight at most, so memory stays bounded, and
// used ones go back to be filled again.
class BatchQueue
{
public:
    static constexpr std::size_t kInFlight = 4;

    // The second thread: waits for room; false once the reader has stopped.
    bool push(std::unique_ptr<ItemBatch> batch)
    {
        std::unique_lock lock(mutex_);
        roomOrStop_.wait(lock, [&] { return stopped_ || full_.size() < kInFlight; });
        if (stopped_) return false;
        full_.push_back(std::move(batch));
        filled_.notify_one();
        return true;
    }
    std::unique_ptr<ItemBatch> takeEmpty()
    {
        std::lock_guard lock(mutex_);
        if (empty_.empty()) return std::make_unique<ItemBatch>();
        auto batch = std::move(empty_.back());
        empty_.pop_back();
        batch->clear();
        return batch;
    }
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        filled_.notify_one();
    }
    bool stopped() const
    {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

    // The calling thread: the next batch, or none once the second thread is done.
    std::unique_ptr<ItemBatch> pop()
    {
        std::unique_lock lock(mutex_);
        filled_.wait(lock, [&] { return closed_ || !full_.empty(); });
        if (full_.empty()) return {};
        auto batch = std::move(full_.front());
        full_.pop_front();
        roomOrStop_.notify_one();
        return batch;
    }
    void giveBack(std::unique_ptr<ItemBatch> batch)
    {
        std::lock_guard lock(mutex_);
        empty_.push_back(std::move(batch));
    }
    void stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        roomOrStop_.notify_one();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable filled_;
    std::condition_variable roomOrStop_;
    std::deque<std::unique_ptr<ItemBatch>> full_;
    std::vector<std::unique_ptr<ItemBatch>> empty_;
    bool closed_ = false;
    bool stopped_ = false;
};

// Thrown on the second thread when the reader stopped: it only ends the tokenizing.
struct ReadStopped
{
};

// The second thread's sink: copies items into batches of about a megabyte.
class BatchingSink final : public ItemSink
{
public:
    explicit BatchingSink(BatchQueue &queue) : queue_(queue), batch_(queue.takeEmpty()) {}

    void item(std::string_view text, FieldType kind) override
    {
        batch_->bytes.append(text);
        batch_->entries.push_back({static_cast<std::uint32_t>(text.size()), kind});
        if (batch_->bytes.size() >= kBatchBytes || batch_->entries.size() >= kBatchItems) send();
    }
    // The block's UTF-8 is checked on the other thread, once the items before it are built.
    void check(std::string_view text, std::uint64_t offset, bool last)
    {
        if (batch_->hasCheck) send();
        batch_->hasCheck = true;
        batch_->checkText.assign(text);
        batch_->checkOffset = offset;
        batch_->checkLast = last;
    }
    // Sends what there is, with the progress so far: every item before done is in it.
    void send(qint64 done = -1, qint64 total = 0)
    {
        batch_->done = done;
        batch_->total = total;
        if (!queue_.push(std::move(batch_))) throw ReadStopped{};
        batch_ = queue_.takeEmpty();
    }

private:
    static constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
    static constexpr std::size_t kBatchItems = std::size_t{1} << 17;
    BatchQueue &queue_;
    std::unique_ptr<ItemBatch> batch_;
};

TokenizedSource tokenize(ByteSource &source, const QString &shownName, TextEncoding &encoding, const ArrayEnd &end,
                         std::size_t blockSize, ItemSink &sink, const ReadProgress &progress, const Utf8Check &check = {})
{
    ItemTokenizer tokenizer(sink);
    streamText(source, shownName, encoding, end, blockSize, tokenizer, progress, check);
    TokenizedSource result;
    result.outcome = tokenizer.finish(result.columnCount);
    result.bodyEnd = tokenizer.bodyEndOffset();
    return result;
}

} // namespace

TokenizedSource tokenizeSource(ByteSource &source, const QString &shownName, TextEncoding &encoding, const ArrayEnd &end,
                               std::size_t blockSize, ItemSink &sink, const ReadProgress &progress)
{
    if (source.size() <= 2 * static_cast<std::uint64_t>(blockSize))
        return tokenize(source, shownName, encoding, end, blockSize, sink, progress);

    BatchQueue queue;
    TokenizedSource result;
    std::exception_ptr failure;
    TextEncoding found = encoding;
    std::thread reader([&] {
        try {
            BatchingSink batches(queue);
            result = tokenize(
                source, shownName, found, end, blockSize, batches, [&](qint64 done, qint64 total) { batches.send(done, total); },
                [&](std::string_view text, std::uint64_t offset, bool last) { batches.check(text, offset, last); });
            batches.send();
        } catch (const ReadStopped &) {
        } catch (...) {
            failure = std::current_exception();
        }
        queue.close();
    });
    try {
        while (auto batch = queue.pop()) {
            const char *text = batch->bytes.data();
            for (const ItemBatch::Entry &entry : batch->entries) {
                sink.item(std::string_view(text, entry.length), entry.kind);
                text += entry.length;
            }
            if (batch->hasCheck) checkUtf8Block(shownName, batch->checkText, batch->checkOffset, batch->checkLast);
            if (batch->done >= 0 && progress) progress(batch->done, batch->total);
            queue.giveBack(std::move(batch));
        }
    } catch (...) {
        queue.stop();
        reader.join();
        throw;
    }
    reader.join();
    if (failure) std::rethrow_exception(failure);
    encoding = found;
    return result;
}

} // namespace zem
