/*
 * Applies a fixed table of English texts to the program's windows by object name: captions, hints
 * split into tooltip and status text, grid heading cells, and one hidden action. Each group's
 * window is picked from the five windows passed in by its objectName. Each entry is then searched
 * only inside that window, without entering its dialogs. Any entry that finds no object, or an
 * object of the wrong kind, is returned as missing. Afterwards the main form's no-sort text and
 * the navigator's hints are set.
 */
#include "interfacetexts.h"

#include "csvexportdialog.h"
#include "dbnavigator.h"
#include "edittabledialog.h"
#include "gridrows.h"
#include "mainform.h"
#include "newtabledialog.h"
#include "startup.h"
#include "textinputdialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

namespace zem {

namespace {

// Chooses which property an entry sets; its integer value, Caption 0 through Cell 3, is what the
// missing list shows.
enum class Property { Caption, Hint, Hidden, Cell };

struct Text
{
    const char *object; // objectName; empty for the window itself
    Property property;
    const char *text;   // UTF-8
    int column = 0;     // for Cell: the grid cell, row 0 the heading
    int row = 0;
};

// Holds one window's entries; window is compared with the objectName of each window passed to
// applyInterfaceTexts.
struct WindowTexts
{
    const char *window;
    std::initializer_list<Text> texts;
};

// The texts set at start-up, window by window in the order they are applied.
const WindowTexts kTexts[] = {
    {"MainForm",
     {
         {"FileMenu", Property::Caption, "File"},
         {"EditMenu", Property::Caption, "Edit"},
         {"HelpMenu", Property::Caption, "Help"},
         {"FileNewItem", Property::Caption, "&New"},
         {"FileNewItem", Property::Hint, "Create New File"},
         {"FileOpenItem", Property::Caption, "Open"},
         {"FileOpenItem", Property::Hint, "Open Existing File"},
         {"FileSaveItem", Property::Caption, "&Save"},
         {"FileSaveItem", Property::Hint, "File Save"},
         {"FileSaveAsItem", Property::Caption, "Save As..."},
         {"FileSaveAsItem", Property::Hint, "File Save As"},
         {"FileCSVImportItem", Property::Hint, "Import CSV file"},
         {"FileCSVExportItem", Property::Hint, "Export CSV file"},
         {"FileExitItem", Property::Caption, "Exit"},
         {"FileExitItem", Property::Hint, "Exit ZEM Editor"},
         {"TabStructureItem", Property::Caption, "&Table Configuration..."},
         {"TabStructureItem", Property::Hint, "Table Configuration"},
         {"HelpAboutItem", Property::Hint, "Program Info"},
         {"HandbookItem", Property::Hidden, ""},
         {"sbNew", Property::Hint, "New|"},
         {"sbOpen", Property::Hint, "Open|"},
         {"sbSave", Property::Hint, "Save|"},
         {"sbSaveAs", Property::Hint, "Save As...|"},
         {"sbEditTable", Property::Hint, "Table Configuration..."},
         {"lCoding", Property::Caption, "Encoding:"},
         {"sbDirAsc", Property::Hint, "Ascending"},
         {"sbDirDesc", Property::Hint, "Descending"},
         {"lSort", Property::Caption, "         Sort:"},
     }},
    {"fmEditTable",
     {
         {"", Property::Caption, "Table configuration"},
         {"sbRowUp", Property::Hint, "Move row up"},
         {"sbRowDown", Property::Hint, "Move Row Down"},
         {"sbRowInsert", Property::Hint, "Row insert"},
         {"sbRowDelete", Property::Hint, "Row Delete"},
         {"sgFields", Property::Cell, "Old field name", 0, 0},
         {"sgFields", Property::Cell, "New field name", 1, 0},
         {"sgFields", Property::Cell, "Data type", 2, 0},
         {"sgFields", Property::Cell, "Size", 3, 0},
         {"bbCancel", Property::Caption, "Cancel"},
     }},
    {"fmNewTable",
     {
         {"", Property::Caption, "Create New Table"},
         {"lFieldCount", Property::Caption, "Number of fields"},
         {"sgFields", Property::Cell, "Data type", 1, 0},
         {"sgFields", Property::Cell, "Size", 2, 0},
         {"sgFields", Property::Cell, "Field1", 0, 1},
         {"bbCancel", Property::Caption, "Cancel"},
     }},
    {"fmCSVExport",
     {
         {"", Property::Caption, "Export settings"},
         {"cbWithColumns", Property::Caption, "Save headers"},
         {"lSeperator", Property::Caption, "   Seperator:"},
         {"cbAlwaysQuotes", Property::Caption, "All fields in quotation marks"},
         {"cbQuoteEmptyCells", Property::Caption, "Empty fields in quotation marks"},
         {"cbMultiLine", Property::Caption, "With line break"},
         {"lCoding", Property::Caption, "Coding"},
         {"bbCancel", Property::Caption, "Cancel"},
     }},
    {"fmTextInput",
     {
         {"chkbWordWrap", Property::Caption, "Virtual line break"},
         {"btCancel", Property::Caption, "Cancel"},
     }},
};

// The navigator's hints, one for each of its ten buttons; the prior-record entry keeps the
// form's own text.
const char *const kNavigatorHints[] = {"First Record", "Vorheriger Datensatz", "Next Record", "Last Record", "Insert Record",
                                       "Delete Record", "Edit Record", "Transfer", "Edit Cancel", "Refresh Data"};

// Finds an object of a window by name without entering the other windows it owns (the
// dialogs are the main window's children, and two windows may use the same name).
QObject *findInWindow(QObject *window, const QString &name)
{
    // An empty name stands for the window itself, which the table uses for window titles.
    if (name.isEmpty()) return window;
    for (QObject *child : window->children()) {
        if (qobject_cast<QDialog *>(child)) continue; // a window of its own (menus are popups, not windows of their own)
        if (child->objectName() == name) return child;
        // The search is depth first: a child's whole subtree is searched before its next sibling,
        // so the first match in that order wins.
        if (QObject *found = findInWindow(child, name); found != child && found) return found;
    }
    return nullptr;
}

// A label or box whose text grew keeps its place and widens to show it whole.
void widenToText(QWidget *widget)
{
    // Only grows the widget: a text that already fits leaves the size alone, and resize keeps the
    // top-left corner in place.
    const int wanted = widget->sizeHint().width();
    if (wanted > widget->width()) widget->resize(wanted, widget->height());
}

bool setCaption(QObject *object, const QString &text)
{
    // Menus are tested before the last branch because a menu is a popup widget that counts as a
    // window, and would otherwise get a window title instead of its menu title.
    if (auto *menu = qobject_cast<QMenu *>(object)) menu->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(object)) action->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(object)) { label->setText(text); widenToText(label); }
    else if (auto *button = qobject_cast<QAbstractButton *>(object)) { button->setText(text); widenToText(button); }
    else if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->isWindow()) widget->setWindowTitle(text);
    else return false;
    // Any other kind of object falls through to false, so the entry lands in the missing list.
    return true;
}

// A hint "short|long": the short text is the tooltip, the long one the status text.
bool setHint(QObject *object, const QString &text)
{
    // For example, "New|" gives the tooltip "New" and an empty status text, while "Ascending",
    // with no bar, gives "Ascending" for both.
    const QString shortHint = text.section(u'|', 0, 0);
    const QString longHint = text.contains(u'|') ? text.section(u'|', 1) : text;
    if (auto *action = qobject_cast<QAction *>(object)) {
        action->setToolTip(shortHint);
        action->setStatusTip(longHint); // a menu item's hint is shown nowhere
        return true;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget) return false;
    widget->setToolTip(shortHint);
    widget->setStatusTip(longHint);
    // Buttons that show only a picture are named by their hint for screen readers.
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->text().isEmpty())
        button->setAccessibleName(shortHint);
    return true;
}

bool setCell(QObject *object, int column, int row, const QString &text)
{
    auto *grid = qobject_cast<QTableWidget *>(object);
    // Row 0 is the heading, so row may equal rowCount. A column past the grid, or an object that
    // is not a table widget, counts as missing.
    if (!grid || column >= grid->columnCount() || row > grid->rowCount()) return false;
    SetGridCell(*grid, column, row, text);
    return true;
}

} // namespace

QStringList applyInterfaceTexts(const ApplicationWindows &windows)
{
    // The windows are listed in a fixed order; null entries are skipped when matching.
    QWidget *const byName[] = {windows.MainForm.get(), windows.fmEditTable, windows.fmNewTable, windows.fmCSVExport,
                               windows.fmTextInput};
    QStringList missing;
    for (const WindowTexts &group : kTexts) {
        QWidget *window = nullptr;
        for (QWidget *w : byName)
            if (w && w->objectName() == QLatin1String(group.window)) window = w;
        for (const Text &t : group.texts) {
            QObject *object = window ? findInWindow(window, QLatin1String(t.object)) : nullptr;
            const QString text = QString::fromUtf8(t.text);
            bool done = false;
            if (object) {
                switch (t.property) {
                case Property::Caption: done = setCaption(object, text); break;
                case Property::Hint: done = setHint(object, text); break;
                case Property::Cell: done = setCell(object, t.column, t.row, text); break;
                case Property::Hidden:
                    // Hidden applies only to actions; any other object matched by the name is
                    // reported missing.
                    if (auto *action = qobject_cast<QAction *>(object)) { action->setVisible(false); done = true; }
                    break;
                }
            }
            // For example, a new-table grid with fewer than three columns makes the "Data type"
            // heading entry give "fmNewTable/sgFields 3".
            if (!done) missing << QStringLiteral("%1/%2 %3").arg(QLatin1String(group.window), QLatin1String(t.object)).arg(int(t.property));
        }
    }
    // These are set whether or not any entries were missing, and only when a main form exists. The
    // ten hints are handed to the navigator, one per button.
    if (TMainForm *form = windows.MainForm.get()) {
        form->NoSortText = QStringLiteral("[None]");
        QStringList hints;
        for (const char *hint : kNavigatorHints) hints << QString::fromUtf8(hint);
        form->DBNTable->SetHints(hints);
    }
    return missing;
}

} // namespace zem
