#pragma once

namespace zem {

enum class FieldType : unsigned char { ftUnknown, ftWideString, ftFloat, ftBoolean, ftInteger };

enum class TextEncoding { Utf8, Ansi };

} // namespace zem
