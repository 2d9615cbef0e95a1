#include "itempipeline.h"

#include "handoffqueue.h"

#include <exception>
#include <memory>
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

// Batches between the two threads: a few in flight at most.
using BatchQueue = HandOffQueue<std::unique_ptr<ItemBatch>>;
constexpr std::size_t kBatchesInFlight = 4;

// Thrown on the second thread when the reader stopped: it only ends the tokenizing.
struct ReadStopped
{
};

// The second thread's sink: copies items into batches of about a megabyte.
class BatchingSink final : public ItemSink
{
public:
    explicit BatchingSink(BatchQueue &queue) : queue_(queue), batch_(takeEmpty()) {}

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
        batch_ = takeEmpty();
    }

private:
    std::unique_ptr<ItemBatch> takeEmpty()
    {
        std::unique_ptr<ItemBatch> batch = queue_.spare();
        if (!batch) return std::make_unique<ItemBatch>();
        batch->clear();
        return batch;
    }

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

    BatchQueue queue(kBatchesInFlight);
    TokenizedSource result;
    TextEncoding found = encoding;
    std::thread reader([&] {
        try {
            BatchingSink batches(queue);
            result = tokenize(
                source, shownName, found, end, blockSize, batches, [&](qint64 done, qint64 total) { batches.send(done, total); },
                [&](std::string_view text, std::uint64_t offset, bool last) { batches.check(text, offset, last); });
            batches.send();
            queue.finish();
        } catch (const ReadStopped &) {
            queue.finish();
        } catch (...) {
            queue.finish(std::current_exception());
        }
    });
    try {
        while (auto next = queue.pop()) {
            std::unique_ptr<ItemBatch> &batch = *next;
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
    if (const std::exception_ptr failure = queue.error()) std::rethrow_exception(failure);
    encoding = found;
    return result;
}

} // namespace zem
