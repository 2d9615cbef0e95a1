/*
 * Maps each field kind to the name shown for it and back, through one table of four pairs that
 * both lookups scan in order.
 */
#include "fieldtype.h"

#include <array>
#include <utility>

namespace zem {

namespace {

const std::array<std::pair<FieldType, const char16_t *>, 4> kKindNames{{
    {FieldType::ftWideString, u"String"},
    {FieldType::ftFloat, u"Number"},
    {FieldType::ftBoolean, u"Boolean"},
    {FieldType::ftInteger, u"Integer"},
}};

} // namespace

QString kindText(FieldType type)
{
    for (const auto &[kind, name] : kKindNames)
        if (kind == type) return QString::fromUtf16(name);
    return QString::fromUtf16(kKindNames[0].second); // an unknown kind is kept as text
}

std::optional<FieldType> kindFromText(const QString &text)
{
    for (const auto &[kind, name] : kKindNames)
        if (text == QStringView(name)) return kind;
    return std::nullopt;
}

} // namespace zem
