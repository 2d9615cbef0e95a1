/*
 * Ties the shown table to its file, undo history, recovery journal and a file-system watcher. The
 * history's clean state drives the modified flag and the journal's return to base, and each change
 * set is journaled. Opening, creating, importing and restoring give up the current table, which
 * discards the journal and detaches the history. They then adopt a new table and start the journal
 * from the file or from a snapshot. Restructuring adopts its rebuild without giving up the table
 * first. The data module's tables cdsZEM1 and cdsZEM2 take turns as restructure targets.
 */
#include "tabledocument.h"

#include "csvreader.h"
#include "csvwriter.h"
#include "datamodule.h"
#include "documentjournal.h"
#include "recordhistory.h"
#include "recoveryfolder.h"
#include "restructure.h"
#include "tabledefinition.h"
#include "tablefilewriter.h"
#include "tablesnapshot.h"
#include "zemerror.h"

#include <QFileInfo>

namespace zem {

TableDocument::TableDocument(Tdm1 &dataModule, QObject *parent)
    : QObject(parent), dm_(dataModule), history_(new RecordHistory(this)), table_(dataModule.cdsZEM1),
      journal_(new DocumentJournal(this)), watcher_(new QFileSystemWatcher(this))
{
    // Becoming clean means the records match the journal's base again.
    connect(&history_->stack(), &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clean) journal_->backAtBase();
        emit modifiedChanged(!clean);
    });
    // Passes whether the history is now clean, so a change that lands on the saved state removes a
    // file-based journal.
    connect(history_, &RecordHistory::changesMade, this,
            [this](const RecordChangeSet &changes) { journal_->record(changes, history_->stack().isClean()); });
    // A step that failed half-way leaves records no journal describes: it begins anew.
    connect(history_, &RecordHistory::errorRaised, this, [this] {
        // Only an open table can be snapshotted.
        if (table_ && table_->Active()) journal_->startFromTable(fileName_, identity_, encoding_, *table_);
    });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &TableDocument::fileNotice);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &TableDocument::fileNotice);
}

TableDocument::~TableDocument() = default;

bool TableDocument::isModified() const { return !history_->stack().isClean(); }

void TableDocument::setFileName(const QString &fileName)
{
    if (fileName == fileName_) return;
    fileName_ = fileName;
    watch();
    emit fileNameChanged(fileName_);
}

void TableDocument::watch()
{
    // Drops every watched path before watching the current name.
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    if (fileName_.isEmpty()) return;
    // The folder too: a file replaced by renaming, or made again, is no longer the one watched.
    watcher_->addPath(QFileInfo(fileName_).absolutePath());
    // The folder is always watched, but the file only if it exists.
    if (QFileInfo::exists(fileName_)) watcher_->addPath(fileName_);
}

void TableDocument::fileNotice()
{
    if (writing_ || fileName_.isEmpty()) return;
    // A file made again after being removed is watched once more.
    if (!watcher_->files().contains(fileName_) && QFileInfo::exists(fileName_)) watcher_->addPath(fileName_);
    const FileIdentity now = statFile(fileName_);
    // Only a change in existence, size or modification time is reported, with true when the file
    // is gone.
    if (now.exists == identity_.exists && now.size == identity_.size && now.modifiedMs == identity_.modifiedMs) return;
    emit fileChangedElsewhere(!now.exists);
}

bool TableDocument::fileChangedOnDisk() const { return !fileName_.isEmpty() && !fileStillIs(fileName_, identity_); }

void TableDocument::basedOnFile(const QString &fileName, const FileIdentity &known)
{
    // An identity the caller already knows is kept; otherwise the file is examined again.
    identity_ = known.exists ? known : identifyFile(fileName);
    journal_->startFromFile(fileName, identity_, encoding_, *table_);
    watch();
}

void TableDocument::discardRecovery() { journal_->discard(); }

void TableDocument::giveUpTable()
{
    emit tableAboutToBeReplaced();
    journal_->discard();
    history_->attach(nullptr);
    // With no table adopted, table_ falls back to cdsZEM1.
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
    // A new table has no file, so its identity is empty and a snapshot starts the journal.
    identity_ = {};
    journal_->startFromTable({}, {}, encoding_, *table_);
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
    // Reached after a finished read whether or not it succeeded; only a good outcome goes on to
    // adopt the table.
    giveUpTable();
    if (!outcome.ok()) return outcome;
    encoding_ = outcome.encoding; // a byte-order mark was read as UTF-8 whatever was chosen
    dm_.cdsZEM1->Open();
    adopt(dm_.cdsZEM1, fileName);
    basedOnFile(fileName, outcome.identity);
    return outcome;
}

void TableDocument::writeWhole(const std::function<void()> &write)
{
    // Remembered so a cancelled write can return the cursor here.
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
    // Keeps fileNotice from reporting the document's own write as a change made elsewhere.
    writing_ = true;
    FileIdentity written;
    try {
        writeWhole([&] { written = TableFileWriter(fileName, encoding_, QChar(u'"'), *table_, progress); });
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
    // Becoming clean triggers backAtBase on the old journal; basedOnFile then starts a new one on
    // the written file.
    history_->setClean();
    basedOnFile(fileName, written);
}

void TableDocument::exportCsv(const QString &fileName, const CsvWriteSettings &settings, const Progress &progress)
{
    // Exporting changes neither the clean state nor the journal.
    writeWhole([&] { CsvFileWriter(fileName, *table_, settings, progress); });
}

void TableDocument::importCsv(CsvTable &&csv, const Progress &progress)
{
    // The names are checked before the shown table is given up: a refused one keeps it.
    buildCsvTable(std::move(csv), *dm_.cdsZEM1);
    // Reached only after buildCsvTable returned without throwing.
    giveUpTable();
    adopt(dm_.cdsZEM1, {});
    identity_ = {};
    journal_->startFromTable({}, {}, encoding_, *table_, progress);
}

void TableDocument::restructure(const std::vector<RestructureRow> &rows, const Progress &progress)
{
    // Builds into whichever table is not shown: showing cdsZEM1 means rebuilding into cdsZEM2.
    MemTable *target = table_ == dm_.cdsZEM1 ? dm_.cdsZEM2 : dm_.cdsZEM1;
    RestructureTable(*table_, rows, *target, progress);
    adopt(target, fileName_);
    // The rebuild is done: the snapshot that follows cannot be cancelled any more.
    journal_->startFromTable(fileName_, identity_, encoding_, *table_, [&](qint64 done, qint64 total) {
        // A cancel from the caller's progress is swallowed, so the snapshot always finishes.
        try {
            if (progress) progress(done, total);
        } catch (const TaskCancelled &) {
        }
    });
}

RestoreOutcome TableDocument::restore(const LeftJournal &left, const Progress &progress)
{
    const JournalContents journal = readJournal(left.path);
    const JournalHeader &h = journal.header;
    // True only when the named file is still the one the journal was made on.
    const bool same = !h.fileName.isEmpty() && fileStillIs(h.fileName, h.identity);
    RestoreOutcome outcome;
    if (h.fromFile) {
        if (!QFileInfo::exists(h.fileName))
            throw ZemError(QStringLiteral("%1 no longer exists: the changes cannot be made again without it.").arg(h.fileName));
        encoding_ = static_cast<TextEncoding>(h.encoding);
        // Opening also starts a file-based journal and clears the history.
        const ReadOutcome read = open(h.fileName, progress);
        if (!read.ok()) throw ZemError(QStringLiteral("Error opening the file: ") + h.fileName);
        // If the file changed since, the changes are replayed onto a copy without a name.
        outcome.unnamed = !same;
    } else {
        // A snapshot journal must begin with its field entry.
        if (journal.entries.empty() || journal.entries.front().kind != JournalEntry::Fields)
            throw ZemError(QStringLiteral("The recovery journal is damaged: ") + left.path);
        MemTable *target = dm_.cdsZEM1;
        const std::string &fields = journal.entries.front().payload;
        giveUpTable();
        restoreSnapshotFields(*target, fields);
        // Every Records entry is loaded, in journal order.
        for (const JournalRecord &e : journal.entries)
            if (e.kind == JournalEntry::Records) restoreSnapshotRecords(*target, e.payload);
        restoreSnapshotOrder(*target, fields);
        encoding_ = static_cast<TextEncoding>(h.encoding);
        adopt(target, same ? h.fileName : QString());
        identity_ = same ? h.identity : FileIdentity{};
        // Unnamed only when there was a name that no longer matches the file.
        outcome.unnamed = !same && !h.fileName.isEmpty();
    }
    if (outcome.unnamed) setFileName({});
    // What the changes are made on is the journal's base from now on.
    if (outcome.unnamed || !h.fromFile) journal_->startFromTable(fileName_, identity_, encoding_, *table_, progress);

    const int total = journal.changeCount();
    // If the field kinds differ from the journal's, no change is replayed and all of them are
    // counted as left out.
    if (fieldKindsByOrdinal(*table_) != h.kinds) {
        outcome.leftOut = total;
    } else {
        for (const JournalRecord &e : journal.entries) {
            if (e.kind != JournalEntry::Changes) continue;
            try {
                // Replaying goes through the history, so each change is also written to the new
                // journal.
                history_->replay(RecordChangeSet::fromPacked(e.payload));
            } catch (const ZemError &) {
                // The first change that fails stops the replay. Out of 10, a failure at the 7th
                // gives 6 made and 4 left out.
                break;
            }
            ++outcome.changes;
        }
        outcome.leftOut = total - outcome.changes;
    }
    // The old journal goes once the new one holds everything.
    journal_->writeNow();
    // Removed only after writeNow has put everything into the new journal.
    removeJournal(left.path);
    return outcome;
}

} // namespace zem
