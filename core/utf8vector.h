#pragma once

#include <cstddef>
#include <optional>

namespace zem::utf8 {

// Whether all the bytes are well-formed UTF-8, tested 32 bytes at a time where the
// processor can (nothing where it cannot): a table file is checked whole before it is
// read, and the byte-at-a-time walk through its accents and scripts takes longer than
// reading it. Finding where a fault lies is left to that walk.
std::optional<bool> wellFormedByVectors(const char *bytes, std::size_t size);

} // namespace zem::utf8
