/*
 * Wraps xxHash's 64-bit XXH3 hash, compiled inline here; the streaming state sits behind a
 * pointer, so the header needs no xxHash include.
 */
#include "hash64.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace zem {

std::uint64_t hash64(const void *data, std::size_t size) { return XXH3_64bits(data, size); }

struct Hash64Stream::State
{
    XXH3_state_t xxh;
};

// A new stream starts reset, so add can follow at once.
Hash64Stream::Hash64Stream() : state_(std::make_unique<State>()) { XXH3_64bits_reset(&state_->xxh); }

Hash64Stream::~Hash64Stream() = default;

void Hash64Stream::reset() { XXH3_64bits_reset(&state_->xxh); }

void Hash64Stream::add(const void *data, std::size_t size) { XXH3_64bits_update(&state_->xxh, data, size); }

std::uint64_t Hash64Stream::value() const { return XXH3_64bits_digest(&state_->xxh); }

} // namespace zem
