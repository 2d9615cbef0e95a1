#include "textpool.h"

#include "zemerror.h"

#include <cstring>

namespace zem {

std::uint64_t TextPool::append(std::string_view utf8)
{
    if (utf8.size() > textcell::kMaxLength)
        throw ZemError(QStringLiteral("A text of %1 bytes is longer than a cell holds (1 GB).").arg(utf8.size()));
    const std::uint64_t before = utf8.size() >= textcell::kLongLength ? sizeof(std::uint64_t) : 0;
    const auto start = static_cast<std::uint64_t>(bytes_.size());
    if (start + before + utf8.size() > kMaxBytes)
        throw ZemError(QStringLiteral("The table holds more text than it can store (16 GB)."));
    // Growing in place and copying is several times cheaper per short text than append,
    // which is made for any source (even the array itself).
    bytes_.resize(static_cast<qsizetype>(start + before + utf8.size()));
    char *at = bytes_.data() + start;
    if (before) {
        const std::uint64_t length = utf8.size();
        std::memcpy(at, &length, sizeof length);
    }
    std::memcpy(at + before, utf8.data(), utf8.size());
    return textcell::reference(start + before, utf8.size());
}

} // namespace zem
