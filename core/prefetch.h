#pragma once

namespace zem {

// Asks the processor to start loading memory that is read soon. Walking a table in a
// sorted order reads its cells and texts at scattered places; loading a few records
// ahead hides most of the wait for memory. A hint only: where the compiler has no such
// builtin, it does nothing.
inline void prefetch(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace zem
