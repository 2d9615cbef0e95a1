#pragma once

#include <QKeyEvent>
#include <QPainter>
#include <QTableView>

#include <functional>
#include <vector>

namespace zem {

class DataSource;
class Field;
class GridCommands;
class GridFilter;
class GridDelegate;
class MemTable;
class Prompter;
class TableModel;

// The data grid: shows the table behind a data source and edits it in place the way
// data grids do. The selected row is the current record; leaving a row posts it; Esc
// cancels; Insert inserts; Down on the last row appends; Ctrl+Delete deletes after a
// confirmation; dragging a column header moves the field. Shift with the arrows, Shift+click
// and dragging select a block of cells; the current cell stays the record cursor.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source); // nullptr: no data source, an empty grid
    DataSource *GetDataSource() const { return source_; }
    TableModel *tableModel() const { return model_; }
    MemTable *table() const;
    int FieldCount() const;
    Field *SelectedField() const;

    void setEllipsis(const Field *field, bool on);
    bool hasEllipsis(int column) const;

    // Where the question before a record is deleted is asked.
    void setPrompter(Prompter *prompter) { prompter_ = prompter; }
    Prompter *prompter() const { return prompter_; }

    // Undo, copy and paste, find and the context menu.
    GridCommands *commands() const { return commands_; }
    // The filter, its bar and "Go to record".
    GridFilter *filter() const { return filter_; }

    // Deletes the current record after the question (a record being inserted is dropped);
    // with several records selected, all of them after one question, as one undo step.
    void deleteRecord();
    // Makes the table's current record the grid's current, selected and visible row, with
    // the focus (after undo and redo, which move the record cursor on their own).
    void showCurrentRecord();
    // Stores what was typed into a cell whose editor is still open, and closes the editor.
    void commitOpenEditor();

signals:
    // A key before the grid handles it (connect directly: the event lives for the call).
    void keyDown(QKeyEvent *event);
    // The ellipsis button of a text cell.
    void editButtonClick();
    // An error the table raised.
    void errorRaised(const QString &message);
    // A click on a column's title (not a drag): the owner sorts by it.
    void titleClicked(int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool run(const std::function<void()> &action);
    // Down or Tab past the last row: a new record, unless that row is one left untouched.
    void appendPastTheEnd(MemTable *t);
    // The view rows of records the selection touches, ascending.
    std::vector<int> selectedRecordRows() const;
    void deleteSelectedRecords();
    // A printable key in a table without records appends one; true when the key is used up.
    bool startsRecordInEmptyTable(QKeyEvent *event);
    void followTable();
    void moveField(int logical, int oldVisual, int newVisual);
    void editButtonClicked(QWidget *editor);

    DataSource *source_ = nullptr;
    TableModel *model_ = nullptr;
    GridDelegate *delegate_;
    GridCommands *commands_;
    GridFilter *filter_;
    Prompter *prompter_ = nullptr;
    bool following_ = false;
    bool movingSection_ = false;
    bool refusedPress_ = false; // a click that did not leave a cell's editor, up to its release
};

} // namespace zem
