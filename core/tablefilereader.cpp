#include "tablefilereader.h"

#include "tabledefinition.h"
#include "tablefilestream.h"
#include "itempipeline.h"
#include "tableitems.h"

#include "memtable.h"
#include "parallel.h"
#include "textpool.h"
#include "utf8.h"
#include "zemerror.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <bit>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>

namespace zem {

TableReadStatusRecord TableReadStatus;

namespace {

// A text column's size: the longest text plus this; a column of nulls only gets it too.
constexpr std::size_t kTextSizeSlack = 16;
constexpr std::size_t kMaxFieldSize = 0x7FFFFFFF; // sizes are ints
constexpr std::size_t kNullTextLength = 4;        // a null counts as the text "null" in a text column
constexpr std::size_t kBlockSize = std::size_t{4} << 20;
constexpr std::size_t kNone = ~std::size_t{0};

// A column's kind and text size (UTF-16 code units), learnt item by item: the first kind
// met, turned to text once another kind follows; a text column is as wide as its longest
// item, a null counting four once the column is text.
class ColumnKind
{
public:
    void add(std::string_view item, FieldType kind)
    {
        const bool null = kind == FieldType::ftUnknown;
        // A text's UTF-16 length never exceeds its UTF-8 byte count, so it is counted only
        // when that count could raise a maximum; the others are ASCII, their length exact.
        std::size_t exact = kNone;
        const auto raise = [&](std::size_t &maximum) {
            if (item.size() <= maximum) return;
            if (exact == kNone) exact = kind == FieldType::ftWideString ? utf8::utf16Length(item) : item.size();
            maximum = std::max(maximum, exact);
        };
        if (!null) raise(longest_);
        if (kind_ == FieldType::ftWideString) {
            if (null) size_ = std::max(size_, kNullTextLength);
            else raise(size_);
        }
        if (kind_ == FieldType::ftUnknown) {
            kind_ = kind;
            if (kind == FieldType::ftWideString) raise(size_);
        } else if (!null && kind != kind_) {
            kind_ = FieldType::ftWideString;
            size_ = std::max(size_, longest_);
            mixed_ = true;
        }
    }

    // Numbers or truth values in a column that became text: their texts are wanted.
    bool mixed() const { return mixed_; }
    bool truthsOnly() const { return kind_ == FieldType::ftBoolean; }

    std::pair<FieldType, int> result() const
    {
        // A column of nulls only: a text column of the slack's size, and the slack on top.
        if (kind_ == FieldType::ftUnknown) return {FieldType::ftWideString, static_cast<int>(2 * kTextSizeSlack)};
        if (kind_ != FieldType::ftWideString) return {kind_, 0};
        return {kind_, static_cast<int>(std::min(size_ + kTextSizeSlack, kMaxFieldSize))};
    }

private:
    FieldType kind_ = FieldType::ftUnknown;
    std::size_t longest_ = 0; // longest non-null item text so far
    std::size_t size_ = 0;
    bool mixed_ = false;
};

// The items in the columns of a given count as they come: texts into the pool, numbers
// and truth values as values, nulls as flags. Until the count is confirmed, the first
// items are only kept as names.
class ColumnBuilder final : public ItemSink
{
public:
    explicit ColumnBuilder(std::size_t columns) : n_(std::max<std::size_t>(columns, 1)), columns_(n_), kinds_(n_), bad_(n_) {}

    void item(std::string_view text, FieldType kind) override
    {
        const std::size_t i = items_++;
        if (kind != FieldType::ftWideString && firstNonText_ == kNone) firstNonText_ = i;
        if (i < n_) {
            names_.emplace_back(text);
            return;
        }
        const std::size_t c = next_;
        if (++next_ == n_) next_ = 0;
        ColumnData &column = columns_[c];
        kinds_[c].add(text, kind);
        std::uint64_t cell = 0;
        if (kind == FieldType::ftUnknown) {
            column.push(0, true);
            return;
        }
        // A column whose values so far are truth values (or none) keeps them in bits.
        const bool truthsOnly = kinds_[c].truthsOnly();
        if (truthsOnly != column.packed) column.pack(truthsOnly);
        switch (kind) {
        case FieldType::ftFloat:
            if (const auto value = numberItemValue(text)) cell = std::bit_cast<std::uint64_t>(*value);
            else if (bad_[c].row == kNone) bad_[c] = {column.size(), utf8::toQString(text)};
            break;
        case FieldType::ftBoolean: cell = text == "true" ? 1 : 0; break;
        default: cell = pool_.store(text); break;
        }
        column.push(cell, false);
    }

    // Sizes the columns and the pool from what the first bytes held, so they fill without
    // copies; the pages are taken only as they are written.
    void reserveFor(std::uint64_t bytesSoFar, std::uint64_t totalBytes)
    {
        if (bytesSoFar == 0 || items_ <= n_) return;
        const double scale = 1.05 * static_cast<double>(totalBytes) / static_cast<double>(bytesSoFar);
        const auto rows = static_cast<std::size_t>(static_cast<double>((items_ - n_) / n_ + 1) * scale) + 64;
        for (ColumnData &column : columns_) column.reserve(rows);
        pool_.bytes().reserve(static_cast<qsizetype>(static_cast<double>(pool_.size()) * scale) + 4096);
    }

    std::size_t columnCount() const { return n_; }
    std::size_t items() const { return items_; }
    std::size_t firstNonText() const { return firstNonText_; }
    std::vector<ColumnData> &columns() { return columns_; }
    const std::vector<std::string> &names() const { return names_; }
    const ColumnKind &kind(std::size_t c) const { return kinds_[c]; }
    TextPool &pool() { return pool_; }
    // The first number of a column that cannot be read: its row (kNone: none) and text.
    struct BadNumber
    {
        std::size_t row = kNone;
        QString text;
    };
    const BadNumber &badNumber(std::size_t c) const { return bad_[c]; }

private:
    std::size_t n_;
    std::vector<std::string> names_;
    std::vector<ColumnData> columns_;
    std::vector<ColumnKind> kinds_;
    std::vector<BadNumber> bad_;
    TextPool pool_;
    std::size_t items_ = 0;
    std::size_t next_ = 0;
    std::size_t firstNonText_ = kNone;
};

// A second reading for the columns that mixed kinds: their numbers and truth values become
// the texts they were written as, as in a column of texts.
class MixedTexts final : public ItemSink
{
public:
    explicit MixedTexts(ColumnBuilder &built) : built_(built), rows_(built.columnCount(), 0) {}

    void item(std::string_view text, FieldType kind) override
    {
        const std::size_t n = built_.columnCount();
        if (items_++ < n) return;
        const std::size_t c = next_;
        if (++next_ == n) next_ = 0;
        const std::size_t row = rows_[c]++;
        if ((kind == FieldType::ftFloat || kind == FieldType::ftBoolean) && built_.kind(c).mixed())
            built_.columns()[c].setCell(row, built_.pool().store(text));
    }

private:
    ColumnBuilder &built_;
    std::vector<std::size_t> rows_;
    std::size_t items_ = 0;
    std::size_t next_ = 0;
};

// Everything that can fail is checked before the table is touched; a failure of the layout
// leaves it as it was, one past it leaves it closed with what it held.
ReadOutcome buildTable(ColumnBuilder &built, MemTable &table)
{
    const auto failBuild = [&table](QString message) {
        table.Close();
        ReadOutcome failed;
        failed.message = std::move(message);
        return failed;
    };
    const std::size_t n = built.columnCount();
    std::vector<FieldDef> defs;
    defs.reserve(n);
    QHash<QString, std::size_t> folded; // each name case-folded, so wide tables check in linear time
    for (std::size_t c = 0; c < n; ++c) {
        const QString name = utf8::toQString(built.names()[c]);
        if (name.isEmpty()) return failBuild(QStringLiteral("Column %1 has an empty name.").arg(c + 1));
        const QString key = name.toCaseFolded();
        if (const auto it = folded.constFind(key); it != folded.cend())
            return failBuild(QStringLiteral("The column name \"%1\" is used twice (columns %2 and %3), ignoring case.")
                                 .arg(name.left(200)).arg(*it + 1).arg(c + 1));
        folded.insert(key, c);
        const auto [kind, size] = built.kind(c).result();
        defs.push_back({name, kind, size});
    }
    // A number that cannot be read is told by its first row, as a walk row by row meets it.
    std::size_t badColumn = kNone;
    for (std::size_t c = 0; c < n; ++c) {
        if (defs[c].DataType != FieldType::ftFloat || built.badNumber(c).row == kNone) continue;
        if (badColumn == kNone || built.badNumber(c).row < built.badNumber(badColumn).row) badColumn = c;
    }
    if (badColumn != kNone) {
        const auto &bad = built.badNumber(badColumn);
        return failBuild(QStringLiteral("The number %1 in row %2 of column \"%3\" cannot be read as a number.")
                             .arg(bad.text.left(200)).arg(bad.row + 1).arg(defs[badColumn].Name.left(200)));
    }
    try {
        defineTable(table, defs);
    } catch (const ZemError &error) {
        return failBuild(error.message());
    }
    const auto rows = static_cast<std::uint32_t>(built.columns().front().size());
    QByteArray pool = std::move(built.pool().bytes());
    pool.squeeze();
    table.LoadColumns(std::move(pool), std::move(built.columns()), rows);
    table.Close();
    return {};
}

ReadOutcome readSource(ByteSource &source, const QString &shown, TextEncoding &encoding, MemTable &table,
                       std::size_t blockSize, const ReadProgress &progress)
{
    const ArrayEnd end = findArrayEnd(source);
    std::size_t n = guessColumnCount(end.tail, source.size());
    std::unique_ptr<ColumnBuilder> built;
    for (;;) {
        built = std::make_unique<ColumnBuilder>(n);
        bool sized = false;
        const ReadProgress sizing = [&](qint64 done, qint64 total) {
            if (!sized) built->reserveFor(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total));
            sized = true;
            if (progress) progress(done, total);
        };
        const TokenizedSource read = tokenizeSource(source, shown, encoding, end, blockSize, *built, sizing);
        const std::size_t count = read.columnCount;
        ReadOutcome outcome = read.outcome;
        if (outcome.ok() && (count > built->items() || built->firstNonText() < count)) outcome = layoutFailure(rfNameNotText, read.bodyEnd);
        if (outcome.ok() && built->items() % count != 0) outcome = layoutFailure(rfRaggedValues, read.bodyEnd);
        if (!outcome.ok()) {
            TableReadStatus = outcome;
            return outcome;
        }
        if (count == built->columnCount()) break;
        // The end of the array misled the guess: read again by the real count.
        n = count;
    }
    bool mixed = false;
    for (std::size_t c = 0; c < n; ++c) mixed = mixed || built->kind(c).mixed();
    if (mixed) {
        MixedTexts texts(*built);
        tokenizeSource(source, shown, encoding, end, blockSize, texts, progress);
    }
    return buildTable(*built, table);
}

} // namespace

ReadOutcome readTableBytes(std::string_view bytes, TextEncoding &encoding, MemTable &table, std::size_t blockSize,
                           const ReadProgress &progress)
{
    MemorySource source(bytes);
    return readSource(source, QString(), encoding, table, blockSize, progress);
}

ReadOutcome readTableText(QByteArray text, MemTable &table, const ReadProgress &progress)
{
    TextEncoding encoding = TextEncoding::Utf8;
    return readTableBytes(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), encoding, table,
                          kBlockSize, progress);
}

ReadOutcome readTableFile(const QString &fileName, TextEncoding encoding, MemTable &table, const ReadProgress &progress)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    FileSource file(fileName);
    ReadOutcome outcome;
    if (file.sequential()) {
        // A pipe can be read once only: its bytes are taken whole, then read as from a file.
        const QByteArray bytes = readWholeDevice(file.file(), shown, static_cast<qint64>(TextPool::kMaxBytes));
        if (file.file().error() != QFileDevice::NoError)
            throw ZemError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown, file.file().errorString()));
        MemorySource source(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        outcome = readSource(source, shown, encoding, table, kBlockSize, progress);
    } else {
        const FileIdentity before = statFile(fileName);
        outcome = readSource(file, shown, encoding, table, kBlockSize, progress);
        // The hash holds for the file as it is only when nothing changed it during the read.
        if (const auto hash = file.hash(); hash && before.exists && statFile(fileName) == before) {
            outcome.identity = before;
            outcome.identity.hash = *hash;
        }
    }
    outcome.encoding = encoding;
    return outcome;
}

bool TableFileReader(const QString &fileName, TextEncoding encoding, MemTable &table, const ReadProgress &progress)
{
    return readTableFile(fileName, encoding, table, progress).ok();
}

QString readFailureText(ReadFailure reason)
{
    switch (reason) {
    case rfNone: return {};
    case rfNoArray: return QStringLiteral("The text holds no \"Array\", so it holds no table.");
    case rfNoOpenParenthesis: return QStringLiteral("No \"(\" follows \"Array\".");
    case rfNoCloseParenthesis: return QStringLiteral("The array is not closed with \")\".");
    case rfEmptyItem: return QStringLiteral("Two commas follow each other with no item between them.");
    case rfUnknownItem: return QStringLiteral("An unquoted item is no number, true, false or null.");
    case rfBadColumnCount: return QStringLiteral("The array does not end with a column count of 1 or more.");
    case rfNameNotText: return QStringLiteral("The column names at the start of the array are not all quoted texts.");
    case rfRaggedValues: return QStringLiteral("The values do not fill whole rows of the given column count.");
    }
    return {};
}

} // namespace zem
