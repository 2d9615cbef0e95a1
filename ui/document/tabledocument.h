#pragma once

#include "fieldtype.h"
#include "fileidentity.h"
#include "memtable.h"
#include "tablefilereader.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace zem {

class DocumentJournal;
class RecordHistory;
class Tdm1;
struct CsvTable;
struct CsvWriteSettings;
struct RestructureRow;
struct LeftJournal;

// What restoring a journal came to.
struct RestoreOutcome
{
    int changes = 0;       // change sets made again
    int leftOut = 0;       // sets that no longer fitted the records, and every one after
    bool unnamed = false;  // the file had changed: the result is a table without a file
};

// What the user is working on: the data module's two tables (New, Open and the CSV import
// load into the first, each restructure builds into the other one), the file name, the
// encoding, the record history, the file's identity and the recovery journal. Operations take explicit inputs and return or throw;
// asking the user is the window's work, done before it calls them.
class TableDocument : public QObject
{
    Q_OBJECT

public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    explicit TableDocument(Tdm1 &dataModule, QObject *parent = nullptr);
    ~TableDocument() override;

    // The document state, by the names the program uses.
    const QString &CurrentFileName() const { return fileName_; }
    MemTable *CurrentTable() const { return table_; }
    TextEncoding CurrentEncoding() const { return encoding_; }

    Tdm1 &dataModule() const { return dm_; }
    RecordHistory &history() const { return *history_; }
    // Whether the records changed since the table was made, read or last saved.
    bool isModified() const;

    void setEncoding(TextEncoding encoding) { encoding_ = encoding; }
    // Save As names the document after the file it wrote.
    void setFileName(const QString &fileName);

    // A new table of these columns, without records and without a file. The definitions
    // are checked before the shown table is given up.
    void newTable(const std::vector<FieldDef> &defs);
    // Reads the file. A cancelled read throws and leaves everything as it was; otherwise the
    // shown table is given up, and on success the file's table becomes the document (a file
    // with a UTF-8 byte-order mark also sets the encoding).
    ReadOutcome open(const QString &fileName, const Progress &progress = {});
    // Writes the table in its current order (an edit in progress posted first, the last
    // record current afterwards); a file that cannot be written throws, naming it and why.
    void save(const QString &fileName, const Progress &progress = {});
    void exportCsv(const QString &fileName, const CsvWriteSettings &settings, const Progress &progress = {});
    // The cells read from a CSV file become a new table without a file. Refused column names
    // keep the shown table.
    void importCsv(CsvTable &&csv, const Progress &progress = {});
    // Rebuilds the records under a new column list into the other table, which becomes the
    // document. Refused or cancelled, both tables stay as they were.
    void restructure(const std::vector<RestructureRow> &rows, const Progress &progress = {});

    // The file as the document last read or wrote it.
    const FileIdentity &fileIdentity() const { return identity_; }
    // Whether the document's file is no longer the version it read or wrote (changed or
    // gone); false for a document without a file.
    bool fileChangedOnDisk() const;
    DocumentJournal &journal() const { return *journal_; }
    // The unsaved changes are given up ("No" to the save question, a clean exit): the
    // journal goes.
    void discardRecovery();
    // Makes a journal left by another run the document: its file read again (or its
    // snapshot) and its changes made again, each a step of the history. A file changed
    // since gives a table without a file. Throws ZemError when there is nothing to build on.
    RestoreOutcome restore(const LeftJournal &left, const Progress &progress = {});

signals:
    void fileNameChanged(const QString &fileName);
    void modifiedChanged(bool modified);
    // Before New, Open or the import change a table: views let go of the shown one.
    void tableAboutToBeReplaced();
    // Another table is the document now (or the same one with other columns).
    void tableReplaced();
    // The document's file was changed or removed by another program.
    void fileChangedElsewhere(bool removed);

private:
    void giveUpTable();
    // Runs a writer of the whole table: an edit in progress posted first, the cursor back
    // where it was when the writing is cancelled.
    void writeWhole(const std::function<void()> &write);
    void adopt(MemTable *table, const QString &fileName);
    // The file now holds the records as they are: its identity (known, when the read or the
    // write took it on the way), a watch on it, and a journal that begins with the next change.
    void basedOnFile(const QString &fileName, const FileIdentity &known = {});
    void watch();
    void fileNotice();

    Tdm1 &dm_;
    RecordHistory *history_;
    MemTable *table_ = nullptr;
    QString fileName_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    FileIdentity identity_; // of fileName_
    DocumentJournal *journal_;
    QFileSystemWatcher *watcher_;
    bool writing_ = false; // our own save: the watcher's notices wait until it is done
};

} // namespace zem
