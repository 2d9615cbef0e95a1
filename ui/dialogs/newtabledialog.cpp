/*
 * Builds a fixed-size dialog where the user sets a field count with an arrow pair and fills a grid
 * with one row per field: name, kind and size. KindSizeBoxes reads and writes the grid's cells and
 * supplies the two combo boxes that serve the kind and size columns. The dialog's own cell and box
 * handlers only forward to it. Rows follow the dialog's counting, where row 0 is the heading, so
 * grid row r is dialog row r + 1. The constructor fills the first field, and FieldRows reads every
 * field row back.
 */
#include "newtabledialog.h"

#include "dialogwidgets.h"
#include "screenfit.h"
#include "kindsizeboxes.h"

#include "updown.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <tuple>

namespace zem {

namespace {

// The kind text every new field row starts with.
const QString kString = kindText(FieldType::ftWideString);
// The size text every new field row starts with.
const QString kDefaultSize = QStringLiteral("32");

} // namespace

TfmNewTable::TfmNewTable(QWidget *parent) : QDialog(parent)
{
    setUpFixedDialog(*this, "fmNewTable", {335, 403}, "MS Sans Serif");
    setWindowTitle(QStringLiteral("Neue Tabelle erstellen"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(24, 16, 289, 321);

    lFieldCount = new QLabel(QStringLiteral("Anzahl Felder:"), Panel1);
    lFieldCount->setObjectName(QStringLiteral("lFieldCount"));
    lFieldCount->setGeometry(64, 14, 160, 16);
    // Read-only, so the count changes only through the arrows or the Up and Down keys that
    // eventFilter catches.
    leFieldCount = new QLineEdit(QStringLiteral("1"), Panel1);
    leFieldCount->setObjectName(QStringLiteral("leFieldCount"));
    leFieldCount->setReadOnly(true);
    leFieldCount->setGeometry(64, 32, 65, 21);
    lFieldCount->setBuddy(leFieldCount);
    udFieldCount = new UpDown(Panel1);
    udFieldCount->setObjectName(QStringLiteral("udFieldCount"));
    udFieldCount->setGeometry(129, 32, 16, 21);
    // The arrow pair clamps to this range, so the field count stays between 1 and 1000.
    udFieldCount->setRange(1, 1000);
    udFieldCount->setPosition(1);

    sgFields = addColumnGrid(Panel1, 3, {32, 72, 225, 225});
    sgFields->setColumnWidth(0, 80);
    sgFields->setColumnWidth(1, 70);
    sgFields->setColumnWidth(2, 50);
    sgFields->setSelectionMode(QAbstractItemView::ContiguousSelection);

    // Columns 1 and 2, Data type and Size, are the columns whose widths are later fitted to the
    // two boxes.
    boxes_ = new KindSizeBoxes(this, sgFields, 1, 2);
    cbTypes = boxes_->types();
    cbSize = boxes_->sizes();

    std::tie(BitBtn1, bbCancel) = addOkCancelButtons(*this, this, "BitBtn1", {24, 360, 65, 25}, "bbCancel", {216, 360, 99, 25});
    // A step sets the count text, and its textChanged then reaches leFieldCountChange, which
    // resizes the grid.
    connect(udFieldCount, &UpDown::positionChanged, this, [this](int n) { leFieldCount->setText(QString::number(n)); });
    connect(leFieldCount, &QLineEdit::textChanged, this, &TfmNewTable::leFieldCountChange);
    // Adds one to turn the grid row into the dialog's row, and ignores the negative row or column
    // reported when no cell is current.
    connect(sgFields, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { if (row >= 0 && column >= 0) sgFieldsSelectCell(column, row + 1); });
    // Lets eventFilter turn Up and Down on the count box into steps.
    leFieldCount->installEventFilter(this);

    // Headings and the kind list lying over its cell show whole, in whatever language
    // their texts were given.
    whenShown(*this, [this] { fitColumns(sgFields, {0, cbTypes->sizeHint().width(), cbSize->sizeHint().width()}); });
    // If the dialog is taller than the screen, the grid gives up height but keeps at least 100
    // pixels.
    fitDialogToScreen(*this, sgFields, 100);
    FormCreate();
}

void TfmNewTable::FormCreate()
{
    sgFields->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Data type"), QStringLiteral("Size")});
    // Dialog row 1 is the grid's first row.
    SetCell(0, 1, QStringLiteral("Field1"));
    SetCell(1, 1, kString);
    SetCell(2, 1, kDefaultSize);
    // Signals are blocked so this move to the first cell does not reach sgFieldsSelectCell; cell
    // editing is then switched on directly.
    sgFields->blockSignals(true);
    sgFields->setCurrentCell(0, 0);
    sgFields->blockSignals(false);
    setCellEditing(true);
}

// One more than the grid's rows, for the heading: 3 fields give 4.
int TfmNewTable::RowCount() const { return sgFields->rowCount() + 1; }

QString TfmNewTable::Cell(int column, int row) const { return boxes_->cell(column, row); }

void TfmNewTable::SetCell(int column, int row, const QString &text) { boxes_->setCell(column, row, text); }

bool TfmNewTable::CellEditing() const { return boxes_->cellEditing(); }

std::vector<FieldRow> TfmNewTable::FieldRows() const
{
    std::vector<FieldRow> rows;
    // Dialog rows 1 to RowCount() - 1 cover every grid row, so 3 fields give three FieldRows.
    for (int row = 1; row < RowCount(); ++row) rows.push_back({Cell(0, row), Cell(1, row), Cell(2, row)});
    return rows;
}

void TfmNewTable::setCellEditing(bool on) { boxes_->setCellEditing(on); }

// Sets the grid to n rows and fills only the last one with defaults. For example, going from 2 to
// 3 writes Field3, the wide-string kind and 32. Rows before it keep their texts, and text that is
// not a number, or is below 1, changes nothing.
void TfmNewTable::leFieldCountChange()
{
    bool ok = false;
    const int n = leFieldCount->text().toInt(&ok);
    if (!ok || n < 1) return;
    sgFields->setRowCount(n);
    SetCell(0, n, QStringLiteral("Field") + QString::number(n));
    SetCell(1, n, kString);
    SetCell(2, n, kDefaultSize);
}

void TfmNewTable::sgFieldsSelectCell(int column, int row) { boxes_->selectCell(column, row); }

void TfmNewTable::PlaceTypesBox(const QRect &cell) { boxes_->placeBox(cbTypes, cell); }
void TfmNewTable::PlaceSizeBox(const QRect &cell) { boxes_->placeBox(cbSize, cell); }

void TfmNewTable::cbTypesChange() { boxes_->typesChanged(); }
void TfmNewTable::cbSizeChange() { boxes_->sizeChanged(); }
void TfmNewTable::cbTypesEnter() { boxes_->typesEntered(); }
void TfmNewTable::cbSizeEnter() { boxes_->sizeEntered(); }

// Up and Down on the count box step the arrow pair and are consumed; every other event passes
// through.
bool TfmNewTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == leFieldCount && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            udFieldCount->stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zem
