#include "cellblocktext.h"

#include "csvwriter.h"

#include <QMimeData>

namespace zem {

QString tabSeparatedText(const CellBlock &block)
{
    QString out;
    for (std::size_t r = 0; r < block.size(); ++r) {
        if (r > 0) out += QStringLiteral("\r\n");
        for (qsizetype c = 0; c < block[r].size(); ++c) {
            if (c > 0) out += u'\t';
            const QString &cell = block[r][c];
            const bool enclose = cell.contains(u'\t') || cell.contains(u'\r') || cell.contains(u'\n') || cell.contains(u'"');
            if (!enclose) { out += cell; continue; }
            out += u'"';
            out += QString(cell).replace(u'"', QStringLiteral("\"\""));
            out += u'"';
        }
    }
    return out;
}

QString commaSeparatedText(const CellBlock &block)
{
    CsvWriteSettings settings;
    settings.delimiter = u',';
    settings.multiLineCells = true;
    std::string out;
    for (std::size_t r = 0; r < block.size(); ++r) {
        if (r > 0) out += "\r\n";
        for (qsizetype c = 0; c < block[r].size(); ++c) {
            if (c > 0) out += ',';
            const QByteArray utf8 = block[r][c].toUtf8();
            appendCsvField(out, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), ",", settings);
        }
    }
    return QString::fromStdString(out);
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

QMimeData *cellBlockMimeData(const CellBlock &block)
{
    auto *data = new QMimeData;
    data->setText(tabSeparatedText(block));
    data->setData(QStringLiteral("text/csv"), commaSeparatedText(block).toUtf8());
    return data;
}

} // namespace zem
