#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

namespace zem {

// "ANSI" is Windows-1252 with our own table: every byte decodes (the five unassigned bytes
// to the C1 controls of the same value, as the system does), every character of the code
// page encodes back to its byte, and any other character becomes '?'.
QString decodeAnsi(std::string_view bytes);
QByteArray encodeAnsi(const QString &text);

// The same conversions to and from UTF-8 bytes, for code that keeps its text as UTF-8.
QByteArray ansiToUtf8(std::string_view bytes);
QByteArray utf8ToAnsi(std::string_view utf8);

// Whether the code page holds the character, and every character of UTF-8 text: what does
// not fit is written as '?'.
bool ansiCanHold(char32_t c);
bool utf8FitsAnsi(std::string_view utf8);

} // namespace zem
