#include "csvparser.h"

#include "bytescan.h"

#include <QString>

#include <algorithm>

namespace zem {

namespace {

constexpr char kVerticalTab = '\x0B';
constexpr std::size_t kIncomplete = std::string_view::npos;

// Collects one field's text, normalising line breaks and vertical tabs to CR LF.
void appendNormalised(std::string &field, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == kVerticalTab) {
            field.append("\r\n");
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            field.push_back(c);
        }
    }
}

// Whether the text holds its first two lines whole, so the automatic delimiter can be
// chosen from them: a CR ending the first line needs the byte after it.
bool firstTwoLinesComplete(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || end + 1 >= text.size()) return false;
    const std::size_t second = end + (text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    return text.find_first_of("\r\n", second) != std::string_view::npos;
}

// The rows a text like the sample holds: its line ends, scaled to the whole text's length.
std::uint64_t expectedRows(std::string_view sample, std::uint64_t textBytes)
{
    const auto lf = static_cast<std::uint64_t>(std::count(sample.begin(), sample.end(), '\n'));
    const auto cr = static_cast<std::uint64_t>(std::count(sample.begin(), sample.end(), '\r'));
    const std::uint64_t lines = std::max(lf, cr) + 1;
    if (textBytes <= sample.size() || sample.empty()) return lines;
    const double scaled = static_cast<double>(lines) * 1.1 * static_cast<double>(textBytes) / static_cast<double>(sample.size());
    return std::min(static_cast<std::uint64_t>(scaled) + 16, textBytes + 1); // a line takes a byte at least
}

} // namespace

CsvParser::CsvParser(const CsvReadSettings &settings, CsvTable &out, std::uint32_t maxRows, std::uint64_t textBytes)
    : settings_(settings), out_(out), maxRows_(maxRows), textBytes_(textBytes), splits_(settings.splits),
      headerPending_(settings.firstRowHeaders)
{
    out_ = CsvTable{};
    std::sort(splits_.begin(), splits_.end());
    splits_.erase(std::unique(splits_.begin(), splits_.end()), splits_.end());
}

CsvParser::~CsvParser() = default;

void CsvParser::start(std::string_view text)
{
    if (!settings_.fixedWidth) {
        if (!settings_.automatic) {
            delimiter_ = QString(settings_.delimiter).toStdString();
        } else if (const auto chosen = chooseCsvDelimiter(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())))) {
            delimiter_.assign(1, *chosen);
        }
        first_ = delimiter_.empty() ? '\r' : delimiter_.front();
    }
    const std::uint64_t rows = maxRows_ ? maxRows_ : expectedRows(text, textBytes_);
    const std::uint64_t bytes = maxRows_ ? 0 : std::max<std::uint64_t>(textBytes_, text.size());
    builder_ = std::make_unique<CsvColumnsBuilder>(out_, static_cast<std::size_t>(bytes), rows, settings_.cellBudget, settings_.shareRepeatedTexts);
}

void CsvParser::feed(std::string_view text, bool atEnd)
{
    if (full_ || finished_) return;
    if (!builder_) {
        // The automatic delimiter comes from the first two lines: wait for them.
        pending_.append(text);
        const bool needLines = settings_.automatic && !settings_.fixedWidth;
        if (!atEnd && (pending_.size() < retryAt_ || (needLines && !firstTwoLinesComplete(pending_)))) {
            retryAt_ = std::max(retryAt_, pending_.size() * 2);
            return;
        }
        start(pending_);
        retryAt_ = 0;
        const std::string all = std::move(pending_);
        pending_ = all.substr(parseRecords(all.data(), all.size(), atEnd));
    } else {
        // Complete the record the last block cut: add the new text a growing piece at a time
        // (most records end at the first line break) and read it again only once it has
        // doubled, so a record over many blocks still costs linear time.
        std::size_t taken = 0;
        while (!pending_.empty() && !full_) {
            const std::size_t lineEnd = text.find_first_of("\r\n", taken);
            const std::size_t want = std::min(text.size(), std::max(taken * 2, lineEnd == kIncomplete ? text.size() : lineEnd + 2));
            pending_.append(text.substr(taken, want - taken));
            taken = want;
            const bool end = atEnd && taken == text.size();
            if (pending_.size() >= retryAt_ || end) {
                const std::size_t used = parseRecords(pending_.data(), pending_.size(), end);
                const std::size_t rest = pending_.size() - used;
                if (used > 0 && rest <= taken) {
                    // What is left came from this block: read on in it.
                    text.remove_prefix(taken - rest);
                    pending_.clear();
                    retryAt_ = 0;
                    break;
                }
                pending_.erase(0, used);
                retryAt_ = pending_.size() * 2;
            }
            if (taken == text.size() && !full_) return;
        }
        if (!full_) pending_.assign(text.substr(parseRecords(text.data(), text.size(), atEnd)));
    }
    if ((full_ || atEnd) && !records_) finish();
}

void CsvParser::feed(Records &records, bool atEnd)
{
    records.clear();
    records_ = &records;
    feed(records.text, atEnd);
    records_ = nullptr;
}

void CsvParser::add(const Records &records)
{
    std::size_t f = 0;
    for (const std::size_t end : records.rowEnds) {
        for (; f < end; ++f) {
            const Records::Field &field = records.fields[f];
            builder_->field(std::string_view(field.inArena ? records.arena : records.text).substr(field.offset, field.length));
        }
        builder_->endRow();
    }
}

void CsvParser::finish()
{
    if (finished_) return;
    if (!builder_) start({});
    builder_->finish();
    finished_ = true;
    pending_ = {};
}

std::size_t CsvParser::parseRecords(const char *p, std::size_t n, bool atEnd)
{
    std::size_t i = 0;
    while (i < n && !full_) {
        const std::size_t next = settings_.fixedWidth ? parseLine(p, i, n, atEnd) : parseRecord(p, i, n, atEnd);
        if (next == kIncomplete) break;
        commit();
        i = next;
    }
    return i;
}

// One record from i: its fields staged, and where the next begins; kIncomplete when the text
// ends before the record does and more may come.
std::size_t CsvParser::parseRecord(const char *p, std::size_t i, std::size_t n, bool atEnd)
{
    staged_.clear();
    arena_.clear();
    const std::string_view delimiter = delimiter_;
    const char first = first_;
    const auto delimiterAt = [&](std::size_t at) {
        return delimiter.size() == 1 || std::string_view(p + at, n - at).substr(0, delimiter.size()) == delimiter;
    };
    for (;;) {
        // Spaces at a field's start are dropped, unless a space is what separates fields.
        if (first != ' ')
            while (i < n && p[i] == ' ') ++i;
        if (i >= n && !atEnd) return kIncomplete;
        if (i < n && p[i] == '"') {
            ++i;
            const std::size_t from = arena_.size();
            for (;;) {
                const std::size_t stop = bytescan::findAny(p, i, n, '"', '\r', '\n', kVerticalTab);
                arena_.append(p + i, stop - i);
                i = stop;
                if (i >= n) {
                    if (!atEnd) return kIncomplete;
                    break;
                }
                if (p[i] == '"') {
                    if (i + 1 >= n && !atEnd) return kIncomplete;
                    if (i + 1 < n && p[i + 1] == '"') { arena_.push_back('"'); i += 2; continue; }
                    ++i;
                    break;
                }
                // A line break or vertical tab inside quotes: CR LF.
                if (p[i] == '\r' && i + 1 >= n && !atEnd) return kIncomplete;
                const std::size_t breakLength = (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
                arena_.append("\r\n");
                i += breakLength;
            }
            // Text after the closing quotation mark belongs to the field.
            std::size_t stop = i;
            for (;;) {
                stop = delimiter.empty() ? bytescan::findAny(p, stop, n, '\r', '\n') : bytescan::findAny(p, stop, n, first, '\r', '\n');
                if (stop >= n) {
                    if (!atEnd) return kIncomplete;
                    break;
                }
                if (p[stop] != first || delimiter.size() == 1) break;
                if (n - stop < delimiter.size() && !atEnd) return kIncomplete;
                if (delimiterAt(stop)) break;
                ++stop;
            }
            appendNormalised(arena_, std::string_view(p + i, stop - i));
            i = stop;
            stage(from);
        } else {
            std::size_t stop = i;
            bool verticalTab = false;
            for (;;) {
                stop = delimiter.empty() ? bytescan::findAny(p, stop, n, '\r', '\n', kVerticalTab)
                                         : bytescan::findAny(p, stop, n, first, '\r', '\n', kVerticalTab);
                if (stop >= n) {
                    if (!atEnd) return kIncomplete;
                    break;
                }
                if (p[stop] == kVerticalTab && first != kVerticalTab) {
                    verticalTab = true;
                    ++stop;
                    continue;
                }
                if (p[stop] != first || delimiter.size() == 1) break;
                if (n - stop < delimiter.size() && !atEnd) return kIncomplete;
                if (delimiterAt(stop)) break;
                ++stop; // the first byte of a longer delimiter without the rest: text
            }
            const std::string_view raw(p + i, stop - i);
            if (verticalTab) {
                const std::size_t from = arena_.size();
                appendNormalised(arena_, raw);
                stage(from);
            } else {
                stage(raw.data(), raw.size());
            }
            i = stop;
        }
        if (i < n && !delimiter.empty() && p[i] == first && delimiterAt(i)) {
            i += delimiter.size();
            continue;
        }
        break;
    }
    // The line's end: no row follows a final line break.
    if (i < n && p[i] == '\r') {
        if (i + 1 >= n && !atEnd) return kIncomplete;
        ++i;
    }
    if (i < n && p[i] == '\n') ++i;
    return i;
}

// Fixed width: one line cut at the splits (in characters), each piece trimmed.
std::size_t CsvParser::parseLine(const char *p, std::size_t i, std::size_t n, bool atEnd)
{
    staged_.clear();
    arena_.clear();
    const std::size_t end = bytescan::findAny(p, i, n, '\r', '\n');
    if (!atEnd && (end >= n || (p[end] == '\r' && end + 1 >= n))) return kIncomplete;
    const QString text = QString::fromUtf8(p + i, static_cast<qsizetype>(end - i));
    const QStringView line(text);
    qsizetype from = 0;
    const auto piece = [&](QStringView part) {
        const std::size_t at = arena_.size();
        arena_.append(part.trimmed().toUtf8().toStdString());
        stage(at);
    };
    for (int split : splits_) {
        if (split <= from) continue;
        piece(line.mid(from, split - from));
        from = std::min<qsizetype>(split, line.size());
    }
    piece(line.mid(std::min(from, line.size())));
    std::size_t next = end;
    if (next < n && p[next] == '\r') ++next;
    if (next < n && p[next] == '\n') ++next;
    return next;
}

void CsvParser::commit()
{
    const auto text = [this](const Staged &s) {
        return s.text ? std::string_view(s.text, s.length) : std::string_view(arena_).substr(s.offset, s.length);
    };
    if (records_ && !headerPending_) {
        collect();
        return;
    }
    if (headerPending_) {
        for (const Staged &s : staged_) {
            const std::string_view name = text(s);
            out_.names.push_back(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        }
        headerPending_ = false;
        return;
    }
    for (const Staged &s : staged_) builder_->field(text(s));
    builder_->endRow();
    if (maxRows_ && out_.rows >= maxRows_) full_ = true;
}

void CsvParser::collect()
{
    const std::string_view text = records_->text;
    for (const Staged &s : staged_) {
        if (s.text && s.text >= text.data() && s.text < text.data() + text.size()) {
            records_->fields.push_back({static_cast<std::size_t>(s.text - text.data()), s.length, false});
        } else {
            // Text that lives only until the next record: kept with the block.
            const std::string_view from = s.text ? std::string_view(s.text, s.length) : std::string_view(arena_).substr(s.offset, s.length);
            records_->fields.push_back({records_->arena.size(), s.length, true});
            records_->arena.append(from);
        }
    }
    records_->rowEnds.push_back(records_->fields.size());
}

} // namespace zem
