#include "textpool.h"

#include "zemerror.h"

#include <cstring>

namespace zem {

TextRef TextPool::append(std::string_view utf8)
{
    const auto offset = static_cast<std::uint64_t>(bytes_.size());
    if (utf8.size() > TextRef::kMaxLength)
        throw ZemError(QStringLiteral("A text of %1 bytes is longer than a cell holds (1 GB).").arg(utf8.size()));
    if (offset + utf8.size() > kMaxBytes)
        throw ZemError(QStringLiteral("The table holds more text than it can store (16 GB)."));
    // Growing in place and copying is several times cheaper per short text than append,
    // which is made for any source (even the array itself).
    bytes_.resize(static_cast<qsizetype>(offset + utf8.size()));
    if (!utf8.empty()) std::memcpy(bytes_.data() + offset, utf8.data(), utf8.size());
    return {offset, static_cast<std::uint32_t>(utf8.size())};
}

} // namespace zem
