// Times the editor's main window on a big table, offscreen: Open from the command to the
// painted grid, attaching and showing, paging from top to bottom, sorting by a text and a
// number column in both directions, posting an edit in the sorted view, finding a text that
// is nowhere, and pasting a block of 10,000 x 8 cells and undoing it; CSV export and Save
// (their writing steps) in the own order, sorted by Name and sorted by Price.
//   gui_bench FILE.zem [--pages N] [--no-whole-table]
// --pages N: N pages spread over the table instead of all; --no-whole-table leaves out
// clearing and copying every cell, whose history and clipboard would not fit beside a
// table of 100M records.
#include "datagrid.h"
#include "datamodule.h"
#include "findbar.h"
#include "gridcommands.h"
#include "recordhistory.h"
#include "csvwriter.h"
#include "mainform.h"
#include "tabledocument.h"
#include "memtable.h"
#include "prompter.h"
#include "tablefilewriter.h"
#include "startup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QToolButton>

#include <cstdio>

namespace {

// Answers every prompt: the file for file dialogs, No for questions.
class BenchPrompter : public zem::Prompter
{
public:
    explicit BenchPrompter(QString file) : file_(std::move(file)) {}
    QMessageBox::StandardButton message(QWidget *, Icon, const QString &, const QString &text, QMessageBox::StandardButtons, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return QMessageBox::No;
    }
    int choose(QWidget *, Icon, const QString &, const QString &text, const QString &, const QStringList &choices, int) override
    {
        std::fprintf(stderr, "question: %s\n", qPrintable(text));
        return static_cast<int>(choices.size()) - 1;
    }
    QString runFileDialog(QFileDialog &) override { return file_; }
    int execDialog(QDialog &) override { return 0; }

private:
    QString file_;
};

// A figure of /proc/self/status in MB (10^6 bytes, as files' sizes are told): VmRSS what is
// resident now, VmHWM the peak.
double statusMegabytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() * 1024.0 / 1e6;
    return 0;
}

double peakMegabytes() { return statusMegabytes("VmHWM"); }
double residentMegabytes() { return statusMegabytes("VmRSS"); }

double ms(QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

void paint(zem::TMainForm &form)
{
    QApplication::processEvents();
    form.dbgZEM->viewport()->repaint();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure shows as soon as it is measured
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_bench FILE.zem\n");
        return 64;
    }
    auto windows = zem::CreateApplicationWindows();
    zem::TMainForm &form = *windows.MainForm;
    form.SetPrompter(std::make_unique<BenchPrompter>(QString::fromLocal8Bit(argv[1])));
    form.show();
    QApplication::processEvents();
    QElapsedTimer t;

    t.start();
    form.actOpen->trigger();
    paint(form);
    std::printf("open: command to painted grid   %9.1f ms\n", ms(t));
    zem::MemTable &table = *form.document().CurrentTable();
    std::printf("records                          %9d\n", table.RecordCount());
    std::printf("peak memory holding the table    %9.1f MB\n", peakMegabytes());

    t.restart();
    form.AttachTable(true);
    paint(form);
    std::printf("attach and show                  %9.1f ms\n", ms(t));

    // The writing steps of CSV export and Save, on the table as shown. Save ends with the
    // file on the disk (compare dd with conv=fdatasync on a file of the same size).
    const auto writeFile = [&](const char *order) {
        const QString csvPath = QDir::temp().filePath(QStringLiteral("zem-gui-bench.csv"));
        t.restart();
        zem::CsvFileWriter(csvPath, table, zem::CsvWriteSettings{});
        std::printf("export CSV, %-21s %9.1f ms (%.1f MB)\n", order, ms(t), static_cast<double>(QFileInfo(csvPath).size()) / 1e6);
        QFile::remove(csvPath);
        const QString zemPath = QDir::temp().filePath(QStringLiteral("zem-gui-bench.zem"));
        t.restart();
        zem::TableFileWriter(zemPath, zem::TextEncoding::Utf8, QChar(u'"'), table);
        std::printf("save, %-27s %9.1f ms (%.1f MB)\n", order, ms(t), static_cast<double>(QFileInfo(zemPath).size()) / 1e6);
        QFile::remove(zemPath);
    };
    writeFile("in its own order");

    QScrollBar *bar = form.dbgZEM->verticalScrollBar();
    const int wanted = argc > 3 && QByteArray(argv[2]) == "--pages" ? QByteArray(argv[3]).toInt() : 0;
    const int allPages = bar->maximum() / std::max(1, bar->pageStep()) + 1;
    const int step = wanted > 0 && wanted < allPages ? bar->maximum() / wanted : bar->pageStep();
    int pages = 0;
    t.restart();
    for (int v = 0; v <= bar->maximum(); v += step, ++pages) {
        bar->setValue(v);
        form.dbgZEM->viewport()->repaint();
    }
    const double paging = ms(t);
    std::printf("page top to bottom               %9.1f ms (%d of %d pages, %.3f ms each)\n", paging, pages, allPages,
                paging / pages);
    bar->setValue(0);

    for (const char *column : {"Name", "Price"}) {
        const int entry = form.cbSort->findText(QLatin1String(column));
        if (entry < 0) {
            std::printf("sort %-6s skipped: the table has no such column\n", column);
            continue;
        }
        form.cbSort->setCurrentIndex(entry);
        t.restart();
        form.cbSortChange();
        const double sortCommand = ms(t);
        paint(form);
        std::printf("sort %-6s ascending: command %7.1f ms, to painted grid %7.1f ms\n", column, sortCommand, ms(t));
        t.restart();
        form.sbDirDesc->setChecked(true);
        form.sbDirDescClick();
        const double descCommand = ms(t);
        paint(form);
        std::printf("sort %-6s descending: command %6.1f ms, to painted grid %7.1f ms\n", column, descCommand, ms(t));
        // The sort step alone: the index rebuilt in the table.
        const QString index = table.IndexName();
        t.restart();
        table.SetIndexName(QString());
        const double own = ms(t);
        t.restart();
        table.SetIndexName(index);
        std::printf("sort %-6s step alone: %7.1f ms (back to own order %.1f ms)\n", column, ms(t), own);
        if (QByteArray(column) == "Name") {
            // Ascending again, as users most often save a sort.
            form.sbDirAsc->setChecked(true);
            form.sbDirAscClick();
            writeFile("sorted by Name");
        }
    }

    writeFile("sorted by Price desc");
    if (!table.FindField(QStringLiteral("Price")) || table.RecordCount() == 0) return 0;
    table.First();
    t.restart();
    table.Edit();
    table.FieldByName(QStringLiteral("Price")).SetAsFloat(-5e9);
    table.Post();
    const double post = ms(t);
    paint(form);
    std::printf("post an edit in the sorted view  %9.1f ms (to painted grid %.1f ms), now at row %d\n", post, ms(t), table.RecNo());

    zem::GridCommands &commands = *form.dbgZEM->commands();
    // A text in no cell and nowhere in the file, then one the file holds outside cells (a
    // column name), so that every cell is looked at.
    for (const char *text : {"no such text", "Name"}) {
        commands.findBar()->edFind->setText(QLatin1String(text));
        for (const bool matchCase : {false, true}) {
            commands.findBar()->cbMatchCase->setChecked(matchCase);
            t.restart();
            commands.findAgain(true);
            std::printf("find \"%s\" found nowhere (%s) %7.1f ms\n", text, matchCase ? "case" : "any case", ms(t));
        }
    }

    // A block as spreadsheets give it, pasted over the first records in the own order.
    form.cbSort->setCurrentIndex(0);
    form.cbSortChange();
    QString block;
    constexpr int kRows = 10000;
    constexpr int kColumns = 8;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (c > 0) block += u'\t';
            // Values every column takes: a paste a cell refuses changes nothing.
            if (c < table.FieldCount() && table.Fields(c).DataType() == zem::FieldType::ftBoolean) block += (r + c) % 2 ? QStringLiteral("true") : QStringLiteral("false");
            else block += QString::number(r * 7 + c);
        }
        block += QStringLiteral("\r\n");
    }
    form.dbgZEM->setCurrentIndex(form.dbgZEM->model()->index(0, 0));
    t.restart();
    commands.pasteText(block);
    const double pasted = ms(t);
    paint(form);
    std::printf("paste %d x %d cells             %9.1f ms (to painted grid %.1f ms)\n", kRows, kColumns, pasted, ms(t));
    t.restart();
    commands.undo();
    const double undone = ms(t);
    paint(form);
    std::printf("undo the paste                   %9.1f ms (to painted grid %.1f ms)\n", undone, ms(t));

    // Every cell cleared: one undo step, whose cost is what the history keeps.
    if (QCoreApplication::arguments().contains(QStringLiteral("--no-whole-table"))) return 0;
    const double residentBefore = residentMegabytes();
    form.dbgZEM->selectAll();
    t.restart();
    commands.clearBlock();
    const double cleared = ms(t);
    std::printf("clear every cell (one step)      %9.1f ms, resident %.1f MB -> %.1f MB, the history holds %.1f MB\n", cleared,
                residentBefore, residentMegabytes(), static_cast<double>(form.history().memoryUsed()) / 1e6);
    t.restart();
    commands.undo();
    std::printf("undo the clearing                %9.1f ms\n", ms(t));

    // Every record copied: the texts for other programs and the cells with their kinds.
    form.dbgZEM->selectAll();
    const double residentBeforeCopy = residentMegabytes();
    t.restart();
    commands.copy();
    std::printf("copy all %d records               %9.1f ms, resident %.1f MB -> %.1f MB\n", table.RecordCount(), ms(t),
                residentBeforeCopy, residentMegabytes());
    return 0;
}
