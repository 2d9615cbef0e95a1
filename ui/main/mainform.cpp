/*
 * Builds the main window in code. Actions come first, then menu items and tool buttons that mirror
 * each action's enabled state and forward their trigger to it, then the record area with
 * navigator, position label, sort strip, filter bar, grid and statistics panel. ConnectDataModule
 * must follow construction: it binds the navigator and label to the data module and creates the
 * TableDocument that history(), the grid's commands and closing rely on. User handlers run through
 * runCommand with the current prompter, which SetPrompter replaces and passes on to the grid and
 * navigator.
 */
#include "mainform.h"

#include "changedondiskbar.h"
#include "commandguard.h"
#include "datagrid.h"
#include "gridfilter.h"
#include "filterbar.h"
#include "recordposition.h"
#include "statisticspanel.h"
#include "datamodule.h"
#include "dbnavigator.h"
#include "documentjournal.h"
#include "gridcommands.h"
#include "prompter.h"
#include "recordhistory.h"
#include "tabledocument.h"
#include "toolicons.h"
#include "windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zem {

namespace {

// The navigator's right end (17 + 232) plus the sort strip (314) and a little air.
constexpr int kMinimumClientWidth = 17 + 232 + 314 + 10;

// A named frame used as a container or spacer; bevel chooses a styled panel border or none at all.
QFrame *panel(QWidget *parent, const char *name, bool bevel)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(bevel ? QFrame::StyledPanel : QFrame::NoFrame);
    return frame;
}

// Open dialogs accept only an existing file, save dialogs any name. The given filter is offered
// first and preselected, with an all-files filter as the second choice.
QFileDialog *fileDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode,
                        const QString &filter = QStringLiteral("Zemlar Table Format (*.zem)"))
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QLatin1String(name));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters({filter, QStringLiteral("Alle Dateien (*)")});
    dialog->selectNameFilter(dialog->nameFilters().constFirst());
    return dialog;
}

} // namespace

// The order of steps matters. Actions must exist before the menus and tool buttons that copy their
// state. buildRecordArea creates the grid and navigator and hands them prompter_, which the member
// initializer has already made.
TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), prompter_(std::make_unique<QtPrompter>())
{
    setObjectName(QStringLiteral("MainForm"));
    setAcceptDrops(true); // a table file dropped on the window opens
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    // The style hint lets font matching fall back to a sans-serif family where the named one is
    // not installed.
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    buildActions();
    buildMenus();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(SpeedBar);
    Panel1 = panel(central, "Panel1", true);
    Panel1->setFixedHeight(24);
    layout->addWidget(Panel1);
    buildRecordArea();
    layout->addWidget(Panel2, 1);
    setCentralWidget(central);

    StatusLine = new QStatusBar(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setFixedHeight(23);
    setStatusBar(StatusLine);

    OpenDialog = fileDialog(this, "OpenDialog", QFileDialog::AcceptOpen);
    SaveDialog = fileDialog(this, "SaveDialog", QFileDialog::AcceptSave);
    // A name typed without a suffix gets ".zem" appended.
    SaveDialog->setDefaultSuffix(QStringLiteral("zem"));
    // The dialog itself asks nothing when the chosen file already exists.
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
    sdCSVExport = fileDialog(this, "sdCSVExport", QFileDialog::AcceptSave, QStringLiteral("CSV (*.csv)"));
    sdCSVExport->setDefaultSuffix(QStringLiteral("csv"));
    sdCSVExport->setOption(QFileDialog::DontConfirmOverwrite);

    // Below this width the sort strip would cover the navigator.
    setMinimumSize(kMinimumClientWidth, 240);
    // The menu bar's height is added, so the area below it gets the full 541 pixels whatever
    // height the style gives the menu bar.
    const QSize wanted(764, 541 + menuBar()->sizeHint().height());
    resize(wanted);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // On a small screen or at a large scale factor the window shrinks to fit, so its
        // title bar and menus stay reachable.
        const QRect placed = initialPlacement(wanted, minimumSize(), screen->availableGeometry());
        resize(placed.size());
        move(placed.topLeft());
    }

    // F10 reaches the menus from the keyboard on every platform, not only where the style
    // gives it that meaning.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, [this] {
        // Opens the first menu of the bar for keyboard navigation; a bar with no menus leaves F10
        // without effect.
        if (!menuBar()->actions().isEmpty()) menuBar()->setActiveAction(menuBar()->actions().constFirst());
    });

    FormCreate();
}

TMainForm::~TMainForm() = default;

// Actions are children of ActionList1 and carry their category as a dynamic property. When a
// handler is given, each trigger calls it inside runCommand; a null handler leaves the action with
// no handler at all.
QAction *TMainForm::makeAction(const char *name, const char *caption, const char *category, bool enabled,
                               void (TMainForm::*handler)())
{
    auto *action = new QAction(QString::fromUtf8(caption), ActionList1);
    action->setObjectName(QLatin1String(name));
    action->setProperty("category", QLatin1String(category));
    action->setEnabled(enabled);
    if (handler) connect(action, &QAction::triggered, this, [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    return action;
}

void TMainForm::buildActions()
{
    // ActionList1 must exist before makeAction, which parents every action to it.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    actNew = makeAction("actNew", "&Neu", "File", true, &TMainForm::actNewExecute);
    actOpen = makeAction("actOpen", "Ö&ffnen...", "File", true, &TMainForm::actOpenExecute);
    actSave = makeAction("actSave", "&Speichern", "File", false, &TMainForm::actSaveExecute);
    actSaveAs = makeAction("actSaveAs", "Speichern &unter...", "File", false, &TMainForm::actSaveAsExecute);
    actChangeTableStructure = makeAction("actChangeTableStructure", "&Tabellenstruktur ändern...", "Edit", false,
                                         &TMainForm::actChangeTableStructureExecute);
    actCSVImport = makeAction("actCSVImport", "Import CSV", "File", true, &TMainForm::actCSVImportExecute);
    actCSVExport = makeAction("actCSVExport", "Export CSV", "File", false, &TMainForm::actCSVExportExecute);
    actExit = makeAction("actExit", "&Beenden", "File", true, &TMainForm::actExitExecute);
    actHelp = makeAction("actHelp", "I&nfo...", "Help", true, &TMainForm::actHelpExecute);
    actHandbook = makeAction("actHandbook", "Handbuch", "Help", true, &TMainForm::actHandbookExecute);
}

void TMainForm::buildMenus()
{
    // Each item carries its hint as a status tip, which the status line never shows.
    const auto item = [this](QMenu *menu, const char *name, const char *caption, const char *hint, QAction *command) {
        // The item and its command are separate QActions: the item copies the command's enabled
        // state now and follows its enabledChanged afterwards, so commands that start disabled
        // grey out their items too. The item's trigger is forwarded, so the command's own handler
        // does the work.
        auto *menuItem = menu->addAction(QString::fromUtf8(caption));
        menuItem->setObjectName(QLatin1String(name));
        menuItem->setStatusTip(QString::fromUtf8(hint));
        menuItem->setEnabled(command->isEnabled());
        connect(menuItem, &QAction::triggered, command, &QAction::trigger);
        connect(command, &QAction::enabledChanged, menuItem, &QAction::setEnabled);
        return menuItem;
    };
    // Items kept in the menus but never shown, with handlers of no consequence.
    const auto hiddenItem = [this](QMenu *menu, const char *name, const char *caption, const char *hint,
                                   void (TMainForm::*handler)()) {
        auto *menuItem = menu->addAction(QString::fromUtf8(caption));
        menuItem->setObjectName(QLatin1String(name));
        menuItem->setStatusTip(QString::fromUtf8(hint));
        // Hidden items still exist under their object names and run their handler through
        // runCommand if triggered.
        menuItem->setVisible(false);
        connect(menuItem, &QAction::triggered, this, [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    };
    const auto hiddenSeparator = [](QMenu *menu, const char *name) {
        // Named like the visible items so it can be found by name, and hidden like the items it
        // would separate.
        QAction *separator = menu->addSeparator();
        separator->setObjectName(QLatin1String(name));
        separator->setVisible(false);
    };
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    FileMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    item(FileMenu, "FileNewItem", "&Neu", "Neue Datei erzeugen", actNew);
    item(FileMenu, "FileOpenItem", "Ö&ffnen...", "Existierende Datei öffnen", actOpen);
    item(FileMenu, "FileSaveItem", "&Speichern", "Aktuelle Datei speichern", actSave);
    item(FileMenu, "FileSaveAsItem", "Speichern &unter...", "Aktuelle Datei unter neuem Namen speichern", actSaveAs);
    FileMenu->addSeparator();
    item(FileMenu, "FileCSVImportItem", "Import CSV", "CSV-Datei importieren", actCSVImport);
    item(FileMenu, "FileCSVExportItem", "Export CSV", "CSV-Datei exportieren", actCSVExport);
    hiddenSeparator(FileMenu, "N1");
    hiddenItem(FileMenu, "FilePrintItem", "&Drucken...", "Aktuelle Datei drucken", &TMainForm::FilePrint);
    hiddenItem(FileMenu, "FilePrintSetupItem", "D&rucker einrichten...", "Druckereinrichtung ändern", &TMainForm::FilePrintSetup);
    FileMenu->addSeparator();
    item(FileMenu, "FileExitItem", "&Beenden", "Diese Anwendung beenden", actExit);
    EditMenu = menuBar()->addMenu(QStringLiteral("B&earbeiten"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    hiddenItem(EditMenu, "EditUndoItem", "&Rückgängig", "Die letzte Aktion rückgängig machen", &TMainForm::EditUndo);
    hiddenSeparator(EditMenu, "N2");
    hiddenItem(EditMenu, "EditCutItem", "&Ausschneiden", "Markiertes Element löschen", &TMainForm::EditCut);
    hiddenItem(EditMenu, "EditCopyItem", "&Kopieren", "Markiertes Element in Zwischenablage kopieren", &TMainForm::EditCopy);
    hiddenItem(EditMenu, "EditPasteItem", "&Einfügen", "Inhalt der Zwischenablage einfügen", &TMainForm::EditPaste);
    item(EditMenu, "TabStructureItem", "&Tabellenstruktur ändern...", "Tabellenstruktur ändern", actChangeTableStructure);
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    hiddenItem(HelpMenu, "HelpContentsItem", "&Inhalt", "Inhaltsübersicht der Hilfe anzeigen", &TMainForm::HelpContents);
    hiddenItem(HelpMenu, "HelpSearchItem", "&Themenbezogene Hilfe...", "Hilfe zu einem Thema suchen", &TMainForm::HelpSearch);
    hiddenItem(HelpMenu, "HelpHowToUseItem", "&Hilfe verwenden", "Hilfe zur Benutzung des Hilfesystems", &TMainForm::HelpHowToUse);
    hiddenSeparator(HelpMenu, "N3");
    item(HelpMenu, "HelpAboutItem", "I&nfo...", "Programminformationen anzeigen", actHelp);
    item(HelpMenu, "HandbookItem", "Handbuch", "Handbuch öffnen", actHandbook);
}

// Placed by fixed pixel geometry at x along the bar, not by a layout. The button mirrors its
// action's enabled state and triggers it, as the menu items do.
QToolButton *TMainForm::makeToolButton(QWidget *parent, const char *name, QAction *action, const QIcon &icon,
                                       const char *hint, int x)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, 4, 25, 25);
    button->setIcon(toolIcon(icon));
    button->setAutoRaise(true);
    button->setToolTip(QString::fromUtf8(hint));
    button->setAccessibleName(button->toolTip()); // the button shows only a picture
    button->setEnabled(action->isEnabled());
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QToolButton::setEnabled);
    return button;
}

void TMainForm::buildToolBar()
{
    // Made with the window as parent; the constructor's layout later reparents it into the central
    // widget.
    SpeedBar = panel(this, "SpeedBar", true);
    SpeedBar->setFixedHeight(33);
    QStyle *s = style();
    sbNew = makeToolButton(SpeedBar, "sbNew", actNew, newPageIcon(), "Neue Datei erzeugen", 2);
    sbOpen = makeToolButton(SpeedBar, "sbOpen", actOpen, s->standardIcon(QStyle::SP_DialogOpenButton), "Existierende Datei öffnen", 33);
    sbSave = makeToolButton(SpeedBar, "sbSave", actSave, s->standardIcon(QStyle::SP_DialogSaveButton), "Aktuelle Datei speichern", 62);
    sbSaveAs = makeToolButton(SpeedBar, "sbSaveAs", actSaveAs, s->standardIcon(QStyle::SP_DriveFDIcon),
                              "Aktuelle Datei unter neuem Namen speichern", 88);
    sbEditTable = makeToolButton(SpeedBar, "sbEditTable", actChangeTableStructure,
                                 columnsIcon(), "Tabellenstruktur ändern", 120);
    lCoding = new QLabel(QStringLiteral("Codierung: "), SpeedBar);
    lCoding->setObjectName(QStringLiteral("lCoding"));
    lCoding->move(320, 9);
    lCoding->adjustSize();
    cbCoding = new QComboBox(SpeedBar);
    cbCoding->setObjectName(QStringLiteral("cbCoding"));
    cbCoding->addItems({QStringLiteral("UTF8"), QStringLiteral("ANSI")});
    cbCoding->setCurrentIndex(0);
    // Fixed geometry too: the bar has no layout, so label and box keep these positions at any
    // window width.
    cbCoding->setGeometry(380, 4, 145, 24);
    lCoding->setBuddy(cbCoding); // names the box for screen readers
    // activated is emitted only for a choice the user makes, so setCurrentIndex from code never
    // calls cbCodingChange.
    connect(cbCoding, &QComboBox::activated, this, [this] { runCommand([this] { cbCodingChange(); }); });
}

void TMainForm::buildRecordArea()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *area = new QVBoxLayout(Panel2);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);

    Panel7 = panel(Panel2, "Panel7", false);
    Panel7->setFixedHeight(40);
    auto *strip = new QHBoxLayout(Panel7);
    strip->setContentsMargins(0, 0, 0, 0);
    // Where the current record stands, between the navigator and the sort strip.
    strip->addSpacing(17 + 232 + 10);
    lRecordPosition = new RecordPosition(Panel7);
    // An ignored horizontal policy lets the label shrink below its text, so a long position text
    // never widens the strip or pushes the sort panel.
    lRecordPosition->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    strip->addWidget(lRecordPosition, 1);
    DBNTable = new DBNavigator(Panel7);
    DBNTable->setObjectName(QStringLiteral("DBNTable"));
    DBNTable->setGeometry(17, 8, 232, 24);
    connect(DBNTable, &DBNavigator::errorRaised, this, [this](const QString &message) { showError(*prompter_, this, message); });
    Panel3 = panel(Panel7, "Panel3", false);
    Panel3->setFixedWidth(314);
    strip->addWidget(Panel3);
    lSort = new QLabel(QStringLiteral("Sortierung:"), Panel3);
    lSort->setObjectName(QStringLiteral("lSort"));
    // Right-aligned up to the sort list, so a wider font than the form's own never hides
    // the colon under the list.
    lSort->setGeometry(0, 12, 62, lSort->sizeHint().height());
    lSort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbSort = new QComboBox(Panel3);
    cbSort->setObjectName(QStringLiteral("cbSort"));
    cbSort->setEditable(true);
    // Editable so a sort entry can be typed; NoInsert keeps typed text out of the list, and both a
    // chosen entry and each typed change call cbSortChange.
    cbSort->setInsertPolicy(QComboBox::NoInsert);
    cbSort->setGeometry(64, 9, 145, 23);
    cbSort->setEnabled(false);
    lSort->setBuddy(cbSort);
    connect(cbSort, &QComboBox::activated, this, [this] { runCommand([this] { cbSortChange(); }); });
    // textEdited is emitted only for the user's typing, not for text set from code, so filling the
    // box programmatically does not re-sort.
    connect(cbSort->lineEdit(), &QLineEdit::textEdited, this, [this] { runCommand([this] { cbSortChange(); }); });
    sbDirAsc = new QToolButton(Panel3);
    sbDirAsc->setObjectName(QStringLiteral("sbDirAsc"));
    sbDirAsc->setGeometry(234, 8, 23, 22);
    sbDirAsc->setToolTip(QStringLiteral("aufsteigend"));
    sbDirAsc->setAccessibleName(sbDirAsc->toolTip());
    sbDirAsc->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    sbDirDesc = new QToolButton(Panel3);
    sbDirDesc->setObjectName(QStringLiteral("sbDirDesc"));
    sbDirDesc->setGeometry(266, 8, 23, 22);
    sbDirDesc->setToolTip(QStringLiteral("absteigend"));
    sbDirDesc->setAccessibleName(sbDirDesc->toolTip());
    sbDirDesc->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // An exclusive group keeps at most one direction checked and lets neither be unchecked by
    // clicking it; ascending is checked to start with.
    DirGroup = new QButtonGroup(this);
    DirGroup->setExclusive(true);
    for (QToolButton *b : {sbDirAsc, sbDirDesc}) {
        b->setCheckable(true);
        b->setEnabled(false);
        DirGroup->addButton(b);
    }
    sbDirAsc->setChecked(true);
    // clicked, not toggled: setChecked from code changes the buttons without calling either
    // handler.
    connect(sbDirAsc, &QToolButton::clicked, this, [this] { runCommand([this] { sbDirAscClick(); }); });
    connect(sbDirDesc, &QToolButton::clicked, this, [this] { runCommand([this] { sbDirDescClick(); }); });
    area->addWidget(Panel7);

    changedOnDiskBar_ = new ChangedOnDiskBar(Panel2);
    connect(changedOnDiskBar_, &ChangedOnDiskBar::reloadClicked, this, [this] { runCommand([this] { reloadChangedFile(); }); });
    // Keeping one's own version only hides the bar; the file on disk is not read.
    connect(changedOnDiskBar_, &ChangedOnDiskBar::keepMineClicked, changedOnDiskBar_, &QWidget::hide);
    area->addWidget(changedOnDiskBar_);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    // Fixed-width frames on either side of the grid act as margins.
    QFrame *Panel4 = panel(Panel2, "Panel4", false);
    Panel4->setFixedWidth(17);
    QFrame *Panel5 = panel(Panel2, "Panel5", false);
    Panel5->setFixedWidth(22);
    dbgZEM = new DataGrid(Panel2);
    dbgZEM->setObjectName(QStringLiteral("dbgZEM"));
    dbgZEM->setAccessibleName(QStringLiteral("Records"));
    connect(dbgZEM, &DataGrid::errorRaised, this, [this](const QString &message) { showError(*prompter_, this, message); });
    // The event pointer is passed straight to dbgZEMKeyDown inside runCommand.
    connect(dbgZEM, &DataGrid::keyDown, this, [this](QKeyEvent *event) { runCommand([this, event] { dbgZEMKeyDown(event); }); });
    connect(dbgZEM, &DataGrid::editButtonClick, this, [this] { runCommand([this] { dbgZEMEditButtonClick(); }); });
    connect(dbgZEM, &DataGrid::titleClicked, this, [this](int column) { runCommand([this, column] { dbgZEMTitleClick(column); }); });
    // The grid and navigator exist only from here on, so this is the first point at which they can
    // receive the prompter.
    sharePrompter();
    middle->addWidget(Panel4);
    middle->addWidget(dbgZEM, 1);
    // The statistics panel is built on the grid and sits to its right in the middle row.
    statisticsPanel = new StatisticsPanel(dbgZEM, Panel2);
    middle->addWidget(statisticsPanel);
    middle->addWidget(Panel5);
    // The filter bar, over the grid while it is open.
    area->addWidget(dbgZEM->filter()->bar());
    setUpStatistics();
    area->addLayout(middle, 1);
    // A fixed-height empty strip below the grid.
    QFrame *Panel6 = panel(Panel2, "Panel6", false);
    Panel6->setFixedHeight(20);
    area->addWidget(Panel6);
}

// Must run once after construction and before history(), closing, or any grid command that records
// history, since all of them use document_ created here. Both the navigator and the position label
// follow the module's dsZEM source.
void TMainForm::ConnectDataModule(Tdm1 *dm)
{
    dm_ = dm;
    DBNTable->SetDataSource(dm->dsZEM);
    lRecordPosition->SetDataSource(dm->dsZEM);
    document_ = new TableDocument(*dm, this);
    // The old table is given up on tableAboutToBeReplaced, before tableReplaced binds the new one,
    // refreshes the statistics and hides the changed-on-disk bar.
    connect(document_, &TableDocument::tableAboutToBeReplaced, this, &TMainForm::giveUpShownTable);
    connect(document_, &TableDocument::tableReplaced, this, &TMainForm::BindTable);
    connect(document_, &TableDocument::tableReplaced, statisticsPanel, &StatisticsPanel::refresh);
    // Filter changes on either of the module's two tables reach showStatisticsFilter.
    for (MemTable *table : {dm->cdsZEM1, dm->cdsZEM2}) connect(table, &MemTable::filterChanged, this, &TMainForm::showStatisticsFilter);
    connect(&document_->history(), &RecordHistory::errorRaised, this, [this](const QString &message) { showError(*prompter_, this, message); });
    connect(document_, &TableDocument::fileChangedElsewhere, this, &TMainForm::fileChangedElsewhere);
    connect(document_, &TableDocument::tableReplaced, changedOnDiskBar_, &QWidget::hide);
    // A new file name also hides the bar, since its notice was about the file under the old name.
    connect(document_, &TableDocument::fileNameChanged, changedOnDiskBar_, &QWidget::hide);
    connect(&document_->journal(), &DocumentJournal::failed, this, [this](const QString &message) {
        // The journal's own message is shown with a note that crash recovery is not working.
        showError(*prompter_, this, message + QStringLiteral("\nUnsaved changes are not kept safe from a crash."));
    });
    // From here on, the grid's commands record into the document's history.
    dbgZEM->commands()->setHistory(&document_->history());
}

// Valid only after ConnectDataModule has created document_.
RecordHistory &TMainForm::history() const { return document_->history(); }

// Only stores the pointers for the commands that open these dialogs.
void TMainForm::SetDialogs(TfmNewTable *newTable, TfmEditTable *editTable, TfmTextInput *textInput, TfmCSVExport *csvExport)
{
    csvExportDialog_ = csvExport;
    newTableDialog_ = newTable;
    editTableDialog_ = editTable;
    textInputDialog_ = textInput;
}

void TMainForm::SetPrompter(std::unique_ptr<Prompter> prompter)
{
    // The assignment destroys the previous prompter while the grid and navigator still point at
    // it; sharePrompter has to follow at once.
    prompter_ = std::move(prompter);
    sharePrompter();
}

void TMainForm::sharePrompter()
{
    // Both receive the raw pointer; prompter_ stays its only owner.
    dbgZEM->setPrompter(prompter_.get());
    DBNTable->setPrompter(prompter_.get());
}

// Every user handler runs through guarded with the current prompter.
void TMainForm::runCommand(const std::function<void()> &handler) { guarded(*prompter_, this, handler); }

void TMainForm::FormCreate()
{
    // Ends in a slash, so file names can be appended directly.
    ProgramDir = QCoreApplication::applicationDirPath() + u'/';
    setWindowTitle(QLatin1String(kTitle));
    NoSortText = QStringLiteral("[Keine]");
    // Resizing starts unlocked; only FormResize itself and FormClose set the lock.
    ResizeLock = false;
    // A point as decimal separator for every number shown, typed, written and read. Our
    // own number text already is locale-free; this covers Qt's default conversions too.
    QLocale point = QLocale::c();
    point.setNumberOptions(QLocale::OmitGroupSeparator);
    // Sets the default locale for the whole application, so every QLocale made afterwards without
    // arguments uses the C locale without group separators.
    QLocale::setDefault(point);
}

void TMainForm::FormShow() {}

// Scales every column by the viewport width over the sum of the widths plus 20, so together the
// columns fill the viewport less a margin. For example, widths 100 and 200 in a 640-pixel viewport
// give 640 / 320 = 2, so the widths become 200 and 400. The lock makes a nested call return at
// once.
void TMainForm::FormResize()
{
    if (ResizeLock) return;
    ResizeLock = true;
    // Without a model there are no columns and nothing is scaled.
    const int columns = dbgZEM->model() ? dbgZEM->model()->columnCount() : 0;
    double total = 0;
    for (int c = 0; c < columns; ++c) total += dbgZEM->columnWidth(c);
    const double factor = dbgZEM->viewport()->width() / (total + 20.0);
    // A header that updates after every section it resizes costs quadratic time on a wide
    // table; it repaints once afterwards.
    QHeaderView *header = dbgZEM->horizontalHeader();
    header->setUpdatesEnabled(false);
    // std::lrint rounds an exact half to the even neighbour in the default rounding mode.
    for (int c = 0; c < columns; ++c)
        dbgZEM->setColumnWidth(c, static_cast<int>(std::lrint(dbgZEM->columnWidth(c) * factor)));
    header->setUpdatesEnabled(true);
    ResizeLock = false;
}

// The lock is never released afterwards, so resizes during and after closing leave the columns
// alone.
void TMainForm::FormClose() { ResizeLock = true; }

bool TMainForm::FormCloseQuery()
{
    // The same question as before New and Open: only a Yes whose save fails keeps the window.
    return AskSaveFirst();
}

// close() goes through closeEvent, so Exit asks the same save question as closing the window.
void TMainForm::actExitExecute() { close(); }

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Each resize rescales the columns, run through runCommand like the other handlers.
    runCommand([this] { FormResize(); });
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    bool canClose = false;
    // The window stays open both when guarded returns false and when the save question answers
    // false. Only after both pass does FormClose lock resizing and the recovery data get
    // discarded.
    if (!guarded(*prompter_, this, [&] { canClose = FormCloseQuery(); }) || !canClose) {
        event->ignore();
        return;
    }
    FormClose();
    document_->discardRecovery(); // a clean exit leaves nothing behind
    event->accept();
}

bool TMainForm::event(QEvent *event)
{
    // The status line never shows text, not even the hints of menu items.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

} // namespace zem
