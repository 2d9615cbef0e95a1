#include "textpool.h"

#include "zemerror.h"

namespace zem {

TextRef TextPool::append(std::string_view utf8)
{
    const auto offset = static_cast<std::uint64_t>(bytes_.size());
    if (offset + utf8.size() > kMaxBytes)
        throw ZemError(QStringLiteral("The table holds more text than it can store (4 GB)."));
    bytes_.append(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(utf8.size())};
}

} // namespace zem
