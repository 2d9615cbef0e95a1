#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zem {

// A fast 64-bit hash of bytes (XXH3), for telling whether a file or a journal entry is
// the one we wrote. Not for security.
std::uint64_t hash64(const void *data, std::size_t size);

// The same hash over bytes that come in pieces.
class Hash64Stream
{
public:
    Hash64Stream();
    ~Hash64Stream();
    Hash64Stream(const Hash64Stream &) = delete;
    Hash64Stream &operator=(const Hash64Stream &) = delete;

    void add(const void *data, std::size_t size);
    void reset();
    std::uint64_t value() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zem
