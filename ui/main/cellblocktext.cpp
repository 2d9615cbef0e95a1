/*
 * Builds the clipboard texts of a block of cells, tab-separated and comma-separated, in UTF-8 in
 * one pass, and parses tab-separated text back into rows. cell adds one cell to both forms and
 * endRow only marks that the next cell opens a row, so the row break is written before a row,
 * never after the last one. takeMimeData moves both buffers out into the clipboard data.
 */
#include "cellblocktext.h"

#include "csvwriter.h"

#include <QMimeData>

#include <utility>

namespace zem {

namespace {

CsvWriteSettings clipboardCsv()
{
    CsvWriteSettings settings;
    settings.delimiter = u',';
    settings.multiLineCells = true;
    return settings;
}

} // namespace

void CellBlockTexts::cell(std::string_view utf8)
{
    // Built once: comma-delimited, with line breaks kept inside a cell.
    static const CsvWriteSettings csv = clipboardCsv();
    if (!rowStarted_) {
        if (anyRow_) {
            tab_.append("\r\n");
            csv_.append("\r\n");
        }
        rowStarted_ = anyRow_ = true;
    } else {
        tab_.append('\t');
        csv_.push_back(',');
    }
    // Quoting in the comma form follows the CSV writer; the tab form is quoted below by its own
    // rule.
    appendCsvField(csv_, utf8, ",", csv);
    const QByteArrayView bytes(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // For example, a cell of a"b is written "a""b", and a plain 42 is written as it stands.
    if (utf8.find_first_of("\t\r\n\"") == std::string_view::npos) {
        tab_.append(bytes);
        return;
    }
    tab_.append('"');
    tab_.append(bytes.toByteArray().replace("\"", "\"\""));
    tab_.append('"');
}

void CellBlockTexts::endRow() { rowStarted_ = false; }

QMimeData *CellBlockTexts::takeMimeData()
{
    auto *data = new QMimeData;
    // Plain text as UTF-8 bytes: readers get it as text, and no UTF-16 copy of it is made.
    data->setData(QStringLiteral("text/plain"), std::exchange(tab_, {}));
    data->setData(QStringLiteral("text/csv"), QByteArray::fromStdString(std::exchange(csv_, {})));
    return data;
}

CellBlock parseTabSeparated(const QString &text)
{
    CellBlock block;
    QStringList row;
    QString cell;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool rowOpen = false;
    while (i < n) {
        rowOpen = true;
        // A quotation mark opens an enclosed cell only at the cell's start; in x"y it is kept as
        // typed.
        if (text[i] == u'"' && cell.isEmpty()) {
            // Enclosed: up to the quotation mark that is not doubled; what follows it up to
            // the next tab or line break is kept as typed.
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') { cell += u'"'; i += 2; continue; }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
            continue;
        }
        const QChar ch = text[i];
        if (ch == u'\t') {
            row << cell;
            cell.clear();
            ++i;
        } else if (ch == u'\r' || ch == u'\n') {
            row << cell;
            cell.clear();
            block.push_back(row);
            row.clear();
            rowOpen = false;
            // CR LF counts as one row break. So "a\tb\r\nc" gives [[a,b],[c]], "a\n" gives [[a]],
            // and empty text gives no rows.
            i += (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        } else {
            cell += ch;
            ++i;
        }
    }
    if (rowOpen) {
        row << cell;
        block.push_back(row);
    }
    return block;
}

} // namespace zem
