#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QDialog;
class QRect;
class QTableWidget;

namespace zem {

// The kind and size drop-down lists that both column-list dialogs lay over the selected
// cell of their grid, with the rules that tie a row's kind and size cells together.
// Rows count as the dialogs count them: row 0 is the heading, row r is the grid's r-1.
class KindSizeBoxes : public QObject
{
    Q_OBJECT

public:
    KindSizeBoxes(QDialog *dialog, QTableWidget *grid, int kindColumn, int sizeColumn);

    QComboBox *types() const { return types_; }
    QComboBox *sizes() const { return sizes_; }

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    int currentRow() const;

    // One switch for the whole grid: whether typing replaces the selected cell's text.
    bool cellEditing() const { return cellEditing_; }
    void setCellEditing(bool on);

    // Selecting a cell: the kind cell shows the kind list set from its text; the size cell
    // of a "String" row shows the size list ("-----" becomes "32"), of any other row reads
    // "-----" and takes no typing; any other cell hides both lists.
    void selectCell(int column, int row);
    // Puts a list over a cell (grid viewport coordinates): its left, top and width; a
    // drop-down list keeps its own height.
    void placeBox(QComboBox *box, const QRect &cell);
    // A kind chosen: written to the current row, whose size resets ("32" or "-----").
    void typesChanged();
    // A size chosen: written to the current row when it is a "String" row.
    void sizeChanged();
    // A list takes the focus: the other one hides.
    void typesEntered();
    void sizeEntered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followCells();

    QDialog *dialog_;
    QTableWidget *grid_;
    int kindColumn_;
    int sizeColumn_;
    QComboBox *types_;
    QComboBox *sizes_;
    bool cellEditing_ = true;
    int typesRow_ = 0; // the row each list was last laid over
    int sizesRow_ = 0;
};

} // namespace zem
