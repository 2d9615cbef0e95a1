/*
 * Builds the widgets the column-list dialogs share: the fixed-size dialog frame, a one-row text
 * grid, a step that fits its column widths, and the OK and Cancel pair. addColumnGrid gives every
 * grid a TypingReplaces filter, so a printable key on an editable cell opens the editor with its
 * old text selected and typed over. fitColumns reads the header's size hints and the grid's width,
 * so it gives fitting widths only once the labels are set and the grid has its size.
 */
#include "dialogwidgets.h"

#include "focusleave.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace zem {

void setUpFixedDialog(QDialog &dialog, const char *objectName, QSize size, const char *fontFamily)
{
    dialog.setObjectName(QLatin1String(objectName));
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(size);
    QFont font(QLatin1String(fontFamily), 8);
    font.setStyleHint(QFont::SansSerif); // the form's fonts are Windows ones: the nearest sans serif elsewhere
    dialog.setFont(font);
}

namespace {

// Typing into a selected cell replaces its text, as in spreadsheets; the view's own editor
// would start with the old text and add the typed key after it.
class TypingReplaces : public QObject
{
public:
    // Parented to the grid, so the filter is deleted with it.
    explicit TypingReplaces(QTableWidget *grid) : QObject(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Keys pass on when an editor is already open (the key goes there), or when the grid takes
        // no typing, as after setCellEditing(false) clears AnyKeyPressed.
        if (watched != grid_ || event->type() != QEvent::KeyPress || openEditor() ||
            !(grid_->editTriggers() & QAbstractItemView::AnyKeyPressed))
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only a printable key without Ctrl or Alt starts an edit; arrows, Tab and shortcuts stay
        // with the grid.
        if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return QObject::eventFilter(watched, event);
        const QModelIndex current = grid_->currentIndex();
        // A cell without ItemIsEditable, such as a locked old-name cell, is left to the view.
        if (!current.isValid() || !(current.flags() & Qt::ItemIsEditable)) return QObject::eventFilter(watched, event);
        grid_->edit(current);
        QLineEdit *editor = openEditor();
        // No line edit opened for this cell: the key goes on to the view unchanged.
        if (!editor) return QObject::eventFilter(watched, event);
        // The old text is selected, so resending the key replaces it: typing "x" on "Feld3" leaves
        // "x". Returning true keeps the view from also handling the key.
        editor->selectAll();
        QCoreApplication::sendEvent(editor, key);
        return true;
    }

private:
    // Only a visible line edit directly on the viewport counts as the open editor.
    QLineEdit *openEditor() const
    {
        for (QLineEdit *editor : grid_->viewport()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
            if (editor->isVisible()) return editor;
        return nullptr;
    }

    QTableWidget *grid_;
};

} // namespace

QTableWidget *addColumnGrid(QWidget *parent, int columns, const QRect &geometry)
{
    // One row to start with; the dialogs set the row count when they fill the grid.
    auto *grid = new QTableWidget(1, columns, parent);
    grid->setObjectName(QStringLiteral("sgFields"));
    grid->setGeometry(geometry);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setFixedHeight(19);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setTabKeyNavigation(true);
    CtrlTabLeaves::install(grid);
    // The filter's parent is the grid, which owns and deletes it.
    grid->installEventFilter(new TypingReplaces(grid));
    return grid;
}

// Example: room 395, widths 92 each, needs 80, 80, 150, 60. The first pass gives 92, 92, 150, 92
// (total 426, 31 too many); the last column gives 31 of its spare 32 and ends at 61.
void fitColumns(QTableWidget *grid, const std::vector<int> &needed)
{
    QHeaderView *header = grid->horizontalHeader();
    const int columns = grid->columnCount();
    std::vector<int> widths(static_cast<std::size_t>(columns));
    std::vector<int> need(widths.size());
    int total = 0;
    for (int column = 0; column < columns; ++column) {
        const auto i = static_cast<std::size_t>(column);
        // A needed list shorter than the column count counts as 0 for the rest.
        need[i] = std::max(header->sectionSizeHint(column), i < needed.size() ? needed[i] : 0);
        // The first pass only widens; a column never drops below its current width here.
        widths[i] = std::max(grid->columnWidth(column), need[i]);
        total += widths[i];
    }
    // The width inside the frame, which is drawn on both sides.
    const int room = grid->width() - 2 * grid->frameWidth();
    // Spare width is taken from the right first; if every column is down to its need, the grid
    // stays wider than its room.
    for (int column = columns - 1; column >= 0 && total > room; --column) {
        const auto i = static_cast<std::size_t>(column);
        const int give = std::min(total - room, widths[i] - need[i]);
        widths[i] -= give;
        total -= give;
    }
    for (int column = 0; column < columns; ++column) grid->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}

OkCancelButtons addOkCancelButtons(QDialog &dialog, QWidget *parent, const char *okName, const QRect &okRect,
                                   const char *cancelName, const QRect &cancelRect)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QLatin1String(okName));
    ok->setGeometry(okRect);
    // Enter in the dialog presses OK.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), parent);
    cancel->setObjectName(QLatin1String(cancelName));
    cancel->setGeometry(cancelRect);
    // The pair is returned as (OK, Cancel) for the caller to keep.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return {ok, cancel};
}

} // namespace zem
