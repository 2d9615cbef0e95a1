#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>

namespace zem::utf8 {

// Offset of the first byte that does not belong to well-formed UTF-8 (overlong forms,
// surrogates and values above U+10FFFF included), or nothing when all is well formed.
std::optional<std::size_t> findInvalid(std::string_view bytes);

// Whether the invalid byte at offset at begins a sequence that the end of the bytes cut
// short: the text ends inside a character rather than being in another encoding.
bool endsInsideCharacter(std::string_view bytes, std::size_t at);

// Length in UTF-16 code units of well-formed UTF-8 text.
std::size_t utf16Length(std::string_view text);

// The text of well-formed UTF-8 bytes, all of them: unlike QString::fromUtf8 it keeps a
// byte-order mark at the start, which is a character of the text like any other.
QString toQString(std::string_view text);

// Decodes the well-formed sequence starting at p; sets length to its byte count.
char32_t decode(const char *p, std::size_t &length);

} // namespace zem::utf8
