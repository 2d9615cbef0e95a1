#pragma once

#include <QString>

#include <optional>

namespace zem {

enum class FieldType : unsigned char { ftUnknown, ftWideString, ftFloat, ftBoolean, ftInteger };

enum class TextEncoding { Utf8, Ansi };

// The kind names the dialogs and the tool show: "String", "Number", "Boolean", "Integer".
QString kindText(FieldType type);
// The kind a name stands for, compared exactly; none for any other text.
std::optional<FieldType> kindFromText(const QString &text);

} // namespace zem
