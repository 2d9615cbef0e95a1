#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace zem {

// Writes a block's lines straight into a string's bytes: the writers size it once to a
// bound on what the block can take, then copy each field's few bytes without a call and
// without the checks of appending piece by piece.
class RawLines
{
public:
    RawLines(std::string &out, std::size_t bound) : out_(out)
    {
        const std::size_t start = out.size();
        out.resize(start + bound);
        p_ = out.data() + start;
    }
    RawLines(const RawLines &) = delete;
    RawLines &operator=(const RawLines &) = delete;
    // Cuts the string to what was written.
    ~RawLines() { out_.resize(static_cast<std::size_t>(p_ - out_.data())); }

    void put(char c) { *p_++ = c; }
    void put(std::string_view bytes)
    {
        // Two overlapping fixed-size moves cover the short fields most cells hold.
        const char *from = bytes.data();
        const std::size_t n = bytes.size();
        if (n >= 8 && n <= 16) {
            std::memcpy(p_, from, 8);
            std::memcpy(p_ + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(p_, from, 4);
            std::memcpy(p_ + n - 4, from + n - 4, 4);
        } else if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) p_[i] = from[i];
        } else {
            std::memcpy(p_, from, n);
        }
        p_ += n;
    }
    // Where a piece is written in place (the bound must cover it); then done(its length).
    char *room() { return p_; }
    void done(std::size_t written) { p_ += written; }

private:
    std::string &out_;
    char *p_;
};

} // namespace zem
