#pragma once

#include "tabledefinition.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zem {

class KindSizeBoxes;
class UpDown;

// The dialog that defines a new table's fields. It only collects texts; New reads them.
// Created once and reused: it shows what the user left in it the last time.
class TfmNewTable : public QDialog
{
    Q_OBJECT

public:
    explicit TfmNewTable(QWidget *parent = nullptr);

    // The grid's cells by column and row as the dialog counts them: row 0 is the heading.
    int RowCount() const;
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString &text);
    std::vector<FieldRow> FieldRows() const;
    bool CellEditing() const;

    QFrame *Panel1;
    QLabel *lFieldCount;
    QLineEdit *leFieldCount;
    UpDown *udFieldCount;
    QTableWidget *sgFields;
    QComboBox *cbTypes;
    QComboBox *cbSize;
    QPushButton *BitBtn1;
    QPushButton *bbCancel;

    void FormCreate();
    void leFieldCountChange();
    void sgFieldsSelectCell(int column, int row);
    void cbTypesChange();
    void cbSizeChange();
    void cbTypesEnter();
    void cbSizeEnter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlaceTypesBox(const QRect &cell);
    void PlaceSizeBox(const QRect &cell);
    void setCellEditing(bool on);

    KindSizeBoxes *boxes_;
};

} // namespace zem
