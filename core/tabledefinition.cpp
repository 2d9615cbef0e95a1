/*
 * Turns dialog rows into field definitions and installs them in a memory table. fieldDefsFromRows
 * checks names and sizes row by row and throws ZemError at the first problem. defineTable builds
 * the new field list on a scratch copy before touching the table.
 */
#include "tabledefinition.h"

#include "zemerror.h"

#include <QHash>

namespace zem {

std::vector<FieldDef> fieldDefsFromRows(const std::vector<FieldRow> &rows, bool allowInteger)
{
    std::vector<FieldDef> defs;
    defs.reserve(rows.size());
    // Names are compared case-folded, so "Name" in row 1 and "NAME" in row 3 throw naming fields 1
    // and 3.
    QHash<QString, qsizetype> seen; // case-folded name -> row number
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FieldRow &row = rows[i];
        const auto number = static_cast<qsizetype>(i + 1);
        if (row.name.isEmpty()) throw ZemError(QStringLiteral("Field %1 has no name.").arg(number));
        const QString folded = row.name.toCaseFolded();
        if (const auto it = seen.constFind(folded); it != seen.cend())
            throw ZemError(QStringLiteral("The field name \"%1\" is used twice (fields %2 and %3).")
                               .arg(row.name).arg(*it).arg(number));
        seen.insert(folded, number);
        // Starts as a text field without a length limit; only a recognised, permitted kind
        // replaces the type.
        FieldDef def{row.name, FieldType::ftWideString, 0};
        const auto kind = kindFromText(row.kind);
        if (kind == FieldType::ftWideString) {
            bool ok = false;
            def.Size = row.size.toInt(&ok);
            if (!ok || def.Size < 0)
                throw ZemError(QStringLiteral("The size \"%1\" of field \"%2\" is not a whole number of 0 or more.")
                                   .arg(row.size, row.name));
        } else if (kind && (*kind != FieldType::ftInteger || allowInteger)) {
            // An Integer kind with allowInteger false stays text of size 0, as an unrecognised
            // kind does.
            def.DataType = *kind;
        }
        defs.push_back(def);
    }
    return defs;
}

void defineTable(MemTable &table, const std::vector<FieldDef> &defs)
{
    // Everything the table could refuse is tried on a scratch list first, so a refused
    // definition leaves the table as it was.
    FieldDefList trial;
    for (const FieldDef &def : defs) {
        if (def.Name.isEmpty()) throw ZemError(QStringLiteral("Field name missing"));
        trial.AddFieldDef(def.Name, def.DataType, def.Size);
    }
    // The table is cleared only after the trial list has accepted every field.
    table.Close();
    table.ClearIndexDefs();
    table.SetIndexName(QString());
    table.FieldDefs() = std::move(trial); // checked once: a wide table's names are not hashed again
    table.CreateDataSet();
}

} // namespace zem
