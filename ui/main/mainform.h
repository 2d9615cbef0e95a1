#pragma once

#include "fieldtype.h"
#include "version.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QDialog;
class QFileDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QPainter;
class QStatusBar;
class QStyleOptionViewItem;
class QToolButton;

namespace zem {

class ChangedOnDiskBar;
class DBNavigator;
class RecordPosition;
class DataGrid;
class Field;
class HeaderMenu;
class MemTable;
class Prompter;
struct LeftJournal;
struct RestructureRow;
class RecordHistory;
class StatisticsPanel;
class TableDocument;
class TfmCSVExport;
class TfmEditTable;
class TfmNewTable;
class TfmTextInput;
class Tdm1;

// The program's one top-level window: menus, tool bar, encoding box, navigator, sort
// strip, the data grid and the status line. Its handlers ask the user, then call the
// document.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr const char *kTitle = kProductTitle;

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Wiring done by start-up once the data module and the dialogs exist.
    void ConnectDataModule(Tdm1 *dm);
    void SetDialogs(TfmNewTable *newTable, TfmEditTable *editTable, TfmTextInput *textInput, TfmCSVExport *csvExport);
    void SetAboutBox(QDialog *aboutBox) { aboutBox_ = aboutBox; }
    void SetPrompter(std::unique_ptr<Prompter> prompter);
    Prompter &prompter() const { return *prompter_; }
    // What the user is working on; there once the data module is connected.
    TableDocument &document() const { return *document_; }
    // The undo history of the shown table's records.
    RecordHistory &history() const;

    // Controls, by the names the program uses for them.
    QFrame *SpeedBar;
    QToolButton *sbNew;
    QToolButton *sbOpen;
    QToolButton *sbSave;
    QToolButton *sbSaveAs;
    QToolButton *sbEditTable;
    QLabel *lCoding;
    QComboBox *cbCoding;
    QFrame *Panel1;
    QWidget *Panel2;
    QWidget *Panel7;
    DBNavigator *DBNTable;
    RecordPosition *lRecordPosition;
    QWidget *Panel3;
    QLabel *lSort;
    QComboBox *cbSort;
    QToolButton *sbDirAsc;
    QToolButton *sbDirDesc;
    QButtonGroup *DirGroup;
    DataGrid *dbgZEM;
    StatisticsPanel *statisticsPanel; // "ColumnStatistics", beside the grid
    HeaderMenu *headerMenu;
    QStatusBar *StatusLine;
    QFileDialog *OpenDialog;
    QFileDialog *SaveDialog;
    QFileDialog *sdCSVExport;

    QObject *ActionList1;
    QAction *actNew;
    QAction *actOpen;
    QAction *actSave;
    QAction *actSaveAs;
    QAction *actChangeTableStructure;
    QAction *actCSVImport;
    QAction *actCSVExport;
    QAction *actExit;
    QAction *actHelp;
    QAction *actHandbook;

    QMenu *FileMenu;
    QMenu *EditMenu;
    QMenu *HelpMenu;

    // Window state.
    bool ResizeLock = false;
    QString NoSortText;
    QString ProgramDir;

    // The window's own handlers.
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    bool FormCloseQuery();
    void actExitExecute();

    // The document's life.
    bool AskSaveFirst();
    void AttachTable(bool fromFile);
    // The two halves of AttachTable: hooking the document's table up to the grid, the
    // ellipsis buttons and the sort list (whenever the document has another table); then
    // showing it as the document.
    void BindTable();
    void ShowDocument(bool fromFile);
    bool SaveZEM();
    bool SaveAsZEM();
    void actNewExecute();
    void actOpenExecute();
    // Open's work once a file is chosen, also for a file named on the command line or
    // dropped on the window (after the question, where a table is shown).
    void OpenTableFile(const QString &fileName, bool offerRecovery = true);
    // The CSV import of a given file, from its settings dialog on (the save question has
    // been asked); a file named on the command line or dropped comes here.
    void ImportCsvFile(const QString &fileName);
    // A file named on the command line or dropped: CSV (by its ending) is imported, any
    // other file opened as a table file.
    void OpenGivenFile(const QString &fileName);
    void actSaveExecute();
    void actSaveAsExecute();
    void cbCodingChange();

    // Unsaved changes left by a run that ended without saving (only those of the file,
    // when one is named): offered in one list; true when one was restored.
    bool OfferRecovery(const QString &fileName = {});
    // The bar over the grid that says the document's file was changed by another program.
    ChangedOnDiskBar *changedOnDiskBar() const { return changedOnDiskBar_; }

    // Restructuring: the column list edited in its dialog, the table rebuilt into the data
    // module's other table.
    void actChangeTableStructureExecute();
    // The rebuild under the dialog's rows, after the question on what would be lost.
    void restructureTo(const std::vector<RestructureRow> &rows);

    // CSV exchange.
    void actCSVExportExecute();
    void actCSVImportExecute();

    // Cells of the grid.
    void dbgZEMEditButtonClick();
    void dbgZEMKeyDown(QKeyEvent *event);

    // Sorting.
    void cbSortChange();
    void sbDirAscClick();
    void sbDirDescClick();
    // A click on a column title sorts by it through the sort list (ascending first); a
    // second click switches the direction through the direction buttons.
    void dbgZEMTitleClick(int column);
    // The title of the column the view is sorted by shows the direction.
    void updateSortIndicator();

    // The about box and the handbook.
    void actHelpExecute();
    void actHandbookExecute();
    // Handlers of the hidden menu items: the print dialogs, and nothing for the others.
    void FilePrint();
    void FilePrintSetup();
    void EditUndo() {}
    void EditCut() {}
    void EditCopy() {}
    void EditPaste() {}
    void HelpContents() {}
    void HelpSearch() {}
    void HelpHowToUse() {}

    // Runs a command handler through the one error wrapper.
    void runCommand(const std::function<void()> &handler);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildRecordArea();
    // The column titles' context menu and the statistics panel it opens.
    void setUpStatistics();
    // The statistics panel says which filter restricts the records it describes.
    void showStatisticsFilter();
    // Filters the shown records by a value of the column as well.
    void filterByStatisticsValue(int column, const QString &value);
    QAction *makeAction(const char *name, const char *caption, const char *category, bool enabled,
                        void (TMainForm::*handler)());
    QToolButton *makeToolButton(QWidget *parent, const char *name, QAction *action, const QIcon &icon, const char *hint,
                                int x);
    void enableDocumentCommands(bool fromFile);
    void showCaption(bool fromFile);
    // The encoding box shows the document's encoding.
    void showEncoding();
    void hideGrid();
    // The document gives up the shown table: nothing acts on it until another is shown.
    void giveUpShownTable();
    // Gives the grid the data source again, with the ellipsis buttons of the text columns.
    void attachGrid();
    bool writeTable(const QString &fileName);
    void restoreJournal(const LeftJournal &left);
    void fileChangedElsewhere(bool removed);
    void reloadChangedFile();
    // Asks before a save goes over a file another program changed or removed since it was
    // read or written; false stops that save (savedElsewhere: Save As was taken instead).
    bool confirmOverwriteChanged(const QString &fileName, bool *savedElsewhere);
    // Asks before text would be written as '?' in ANSI; false when the last choice
    // (cancel) was taken. choice: the index taken, 0 when nothing would be lost.
    bool confirmAnsiLoss(MemTable &table, bool names, const QStringList &choices, int defaultChoice, int *choice);
    // Save As without the document's new name: the chosen file, empty when nothing was saved.
    QString saveAs();
    void sharePrompter();
    void showSortIndex(const QString &column, bool descending);
    // Sorts the view by the column; false when the user cancelled, which leaves the view
    // sorted as it was.
    bool switchSort(const QString &column, bool descending);

    Tdm1 *dm_ = nullptr;
    TfmNewTable *newTableDialog_ = nullptr;
    TfmEditTable *editTableDialog_ = nullptr;
    TfmCSVExport *csvExportDialog_ = nullptr;
    QDialog *aboutBox_ = nullptr;
    TfmTextInput *textInputDialog_ = nullptr;
    std::unique_ptr<Prompter> prompter_;
    TableDocument *document_ = nullptr;
    ChangedOnDiskBar *changedOnDiskBar_ = nullptr;
    bool closing_ = false;
    int sortEntry_ = 0; // the sort list's entry the view is sorted by
};

} // namespace zem
