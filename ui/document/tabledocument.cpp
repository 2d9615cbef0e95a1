#include "tabledocument.h"

#include "csvreader.h"
#include "csvwriter.h"
#include "datamodule.h"
#include "recordhistory.h"
#include "restructure.h"
#include "tabledefinition.h"
#include "tablefilewriter.h"
#include "zemerror.h"

namespace zem {

TableDocument::TableDocument(Tdm1 &dataModule, QObject *parent)
    : QObject(parent), dm_(dataModule), history_(new RecordHistory(this)), table_(dataModule.cdsZEM1)
{
    connect(&history_->stack(), &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

TableDocument::~TableDocument() = default;

bool TableDocument::isModified() const { return !history_->stack().isClean(); }

void TableDocument::setFileName(const QString &fileName)
{
    if (fileName == fileName_) return;
    fileName_ = fileName;
    emit fileNameChanged(fileName_);
}

void TableDocument::giveUpTable()
{
    emit tableAboutToBeReplaced();
    history_->attach(nullptr);
    table_ = dm_.cdsZEM1;
}

void TableDocument::adopt(MemTable *table, const QString &fileName)
{
    table_ = table;
    setFileName(fileName);
    history_->attach(table_);
    emit tableReplaced();
}

void TableDocument::newTable(const std::vector<FieldDef> &defs)
{
    giveUpTable();
    defineTable(*dm_.cdsZEM1, defs);
    adopt(dm_.cdsZEM1, {});
}

ReadOutcome TableDocument::open(const QString &fileName, const Progress &progress)
{
    // The read touches the table it reads into only at its very end, so a cancelled read
    // leaves the shown document as it was; any other failure gives it up.
    ReadOutcome outcome;
    try {
        outcome = readTableFile(fileName, encoding_, *dm_.cdsZEM1, progress);
    } catch (const TaskCancelled &) {
        throw;
    } catch (...) {
        giveUpTable();
        throw;
    }
    giveUpTable();
    if (!outcome.ok()) return outcome;
    encoding_ = outcome.encoding; // a byte-order mark was read as UTF-8 whatever was chosen
    dm_.cdsZEM1->Open();
    adopt(dm_.cdsZEM1, fileName);
    return outcome;
}

void TableDocument::writeWhole(const std::function<void()> &write)
{
    const int current = table_->RecNo();
    table_->Last(); // posts an edit in progress, so the file holds it; the last record is current afterwards
    try {
        write();
    } catch (const TaskCancelled &) {
        // The old file stays, and the cursor where it was.
        if (table_->Active() && current >= 0) table_->MoveTo(current);
        throw;
    }
}

void TableDocument::save(const QString &fileName, const Progress &progress)
{
    writeWhole([&] { TableFileWriter(fileName, encoding_, QChar(u'"'), *table_, progress); });
    history_->setClean();
}

void TableDocument::exportCsv(const QString &fileName, const CsvWriteSettings &settings, const Progress &progress)
{
    writeWhole([&] { CsvFileWriter(fileName, *table_, settings, progress); });
}

void TableDocument::importCsv(CsvTable &&csv)
{
    // The names are checked before the shown table is given up: a refused one keeps it.
    buildCsvTable(std::move(csv), *dm_.cdsZEM1);
    giveUpTable();
    adopt(dm_.cdsZEM1, {});
}

void TableDocument::restructure(const std::vector<RestructureRow> &rows, const Progress &progress)
{
    MemTable *target = table_ == dm_.cdsZEM1 ? dm_.cdsZEM2 : dm_.cdsZEM1;
    RestructureTable(*table_, rows, *target, progress);
    adopt(target, fileName_);
}

} // namespace zem
