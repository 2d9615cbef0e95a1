#pragma once

#include "restructure.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace zem {

class KindSizeBoxes;
class MemTable;

// The restructure dialog: the current table's columns, one row each with the old name,
// the new name, the kind and the size, to rename, retype, resize, reorder, insert and
// delete. It only collects the rows; the caller rebuilds the table from them. Created
// once; every showing refills the rows from the table.
class TfmEditTable : public QDialog
{
    Q_OBJECT

public:
    explicit TfmEditTable(QWidget *parent = nullptr);

    // The table the next showing is filled from.
    void SetCurrentTable(const MemTable *table) { table_ = table; }

    // The grid's cells by column and row as the dialog counts them: row 0 is the heading.
    int RowCount() const;
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString &text);
    int CurrentRow() const;
    bool CellEditing() const;
    std::vector<RestructureRow> FieldRows() const;

    QTableWidget *sgFields;
    QComboBox *cbTypes;
    QComboBox *cbSize;
    QToolButton *sbRowUp;
    QToolButton *sbRowInsert;
    QToolButton *sbRowDelete;
    QToolButton *sbRowDown;
    QPushButton *BitBtn1;
    QPushButton *bbCancel;

    void FormCreate();
    void FormShow();
    void sgFieldsSelectCell(int column, int row);
    void cbTypesChange();
    void cbSizeChange();
    void cbTypesEnter();
    void cbSizeEnter();
    void sbRowUpClick();
    void sbRowDownClick();
    void sbRowInsertClick();
    void sbRowDeleteClick();
    void PlaceTypesBox(const QRect &cell);
    void PlaceSizeBox(const QRect &cell);

private:
    void setCurrentRow(int row);
    void lockOldNames();

    KindSizeBoxes *boxes_;
    const MemTable *table_ = nullptr;
};

} // namespace zem
