#include "itempipeline.h"

#include "handoffqueue.h"

#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zem {

namespace {

// Items of whole blocks, with the tokenizer's buffers they lie in; ends with the read's
// progress when the second thread heard of it, and may carry a block of text whose UTF-8
// the calling thread checks (the check takes as long as tokenizing, so it is shared out to
// the thread that builds).
struct ItemBatch
{
    struct Entry
    {
        const char *text;
        std::uint32_t length;
        FieldType kind;
    };
    std::vector<Entry> entries;
    std::vector<ItemSink::Buffer> buffers;
    qint64 done = -1;
    qint64 total = 0;
    bool hasCheck = false;
    std::string checkText;
    std::uint64_t checkOffset = 0;
    bool checkLast = false;

    void clear()
    {
        entries.clear();
        done = -1;
        hasCheck = false;
    }
};

// Batches between the two threads: two in flight keep both busy, and each holds a block.
using BatchQueue = HandOffQueue<std::unique_ptr<ItemBatch>>;
constexpr std::size_t kBatchesInFlight = 2;

// Thrown on the second thread when the reader stopped: it only ends the tokenizing.
struct ReadStopped
{
};

// The second thread's sink: notes where the items lie and takes the buffers they lie in,
// so a batch holds a block's items without copying them.
class BatchingSink final : public ItemSink
{
public:
    explicit BatchingSink(BatchQueue &queue) : queue_(queue), batch_(takeEmpty()) {}

    void item(std::string_view text, FieldType kind) override
    {
        batch_->entries.push_back({text.data(), static_cast<std::uint32_t>(text.size()), kind});
    }
    bool handsBuffersOver() const override { return true; }
    Buffer exchange(Buffer used) override
    {
        batch_->buffers.push_back(std::move(used));
        covered_ = batch_->entries.size();
        if (free_.empty()) return {};
        Buffer next = std::move(free_.back());
        free_.pop_back();
        return next;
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
    // Items whose buffer the tokenizer still holds only remain after it failed: they are
    // dropped, as the table they would build is.
    void send(qint64 done = -1, qint64 total = 0)
    {
        batch_->entries.resize(covered_);
        batch_->done = done;
        batch_->total = total;
        if (!queue_.push(std::move(batch_))) throw ReadStopped{};
        batch_ = takeEmpty();
        covered_ = 0;
    }

private:
    std::unique_ptr<ItemBatch> takeEmpty()
    {
        std::unique_ptr<ItemBatch> batch = queue_.spare();
        if (!batch) return std::make_unique<ItemBatch>();
        batch->clear();
        for (Buffer &buffer : batch->buffers) free_.push_back(std::move(buffer));
        batch->buffers.clear();
        return batch;
    }

    BatchQueue &queue_;
    std::unique_ptr<ItemBatch> batch_;
    std::size_t covered_ = 0; // entries whose buffer the batch holds
    std::vector<Buffer> free_;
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
            for (const ItemBatch::Entry &entry : batch->entries) sink.item(std::string_view(entry.text, entry.length), entry.kind);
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
