#include "newtabledialog.h"

#include "updown.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zem {

namespace {

const QString kString = kindText(FieldType::ftWideString);
const QString kNoSize = QStringLiteral("-----");
const QString kDefaultSize = QStringLiteral("32");

} // namespace

TfmNewTable::TfmNewTable(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmNewTable"));
    setWindowTitle(QStringLiteral("Neue Tabelle erstellen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(335, 403);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(24, 16, 289, 321);

    lFieldCount = new QLabel(QStringLiteral("Anzahl Felder:"), Panel1);
    lFieldCount->setObjectName(QStringLiteral("lFieldCount"));
    lFieldCount->setGeometry(64, 14, 160, 16);
    leFieldCount = new QLineEdit(QStringLiteral("1"), Panel1);
    leFieldCount->setObjectName(QStringLiteral("leFieldCount"));
    leFieldCount->setReadOnly(true);
    leFieldCount->setGeometry(64, 32, 65, 21);
    lFieldCount->setBuddy(leFieldCount);
    udFieldCount = new UpDown(Panel1);
    udFieldCount->setObjectName(QStringLiteral("udFieldCount"));
    udFieldCount->setGeometry(129, 32, 16, 21);
    udFieldCount->setRange(1, 1000);
    udFieldCount->setPosition(1);

    sgFields = new QTableWidget(1, 3, Panel1);
    sgFields->setObjectName(QStringLiteral("sgFields"));
    sgFields->setGeometry(32, 72, 225, 225);
    sgFields->verticalHeader()->hide();
    sgFields->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgFields->verticalHeader()->setDefaultSectionSize(18);
    sgFields->horizontalHeader()->setFixedHeight(19);
    sgFields->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgFields->setColumnWidth(0, 80);
    sgFields->setColumnWidth(1, 70);
    sgFields->setColumnWidth(2, 50);
    sgFields->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sgFields->setTabKeyNavigation(true);

    cbTypes = new QComboBox(this);
    cbTypes->setObjectName(QStringLiteral("cbTypes"));
    cbTypes->addItems({kString, kindText(FieldType::ftFloat), kindText(FieldType::ftBoolean)});
    cbTypes->setCurrentIndex(0);
    cbTypes->hide();
    cbSize = new QComboBox(this);
    cbSize->setObjectName(QStringLiteral("cbSize"));
    cbSize->addItems({"0", "1", "2", "4", "8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096"});
    cbSize->setCurrentIndex(-1);
    cbSize->hide();

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(24, 360, 65, 25);
    BitBtn1->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bbCancel->setGeometry(216, 360, 99, 25);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(udFieldCount, &UpDown::positionChanged, this, [this](int n) { leFieldCount->setText(QString::number(n)); });
    connect(leFieldCount, &QLineEdit::textChanged, this, &TfmNewTable::leFieldCountChange);
    connect(sgFields, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { if (row >= 0 && column >= 0) sgFieldsSelectCell(column, row + 1); });
    connect(cbTypes, &QComboBox::activated, this, &TfmNewTable::cbTypesChange);
    connect(cbSize, &QComboBox::activated, this, &TfmNewTable::cbSizeChange);
    leFieldCount->installEventFilter(this);
    cbTypes->installEventFilter(this);
    cbSize->installEventFilter(this);

    FormCreate();
}

void TfmNewTable::FormCreate()
{
    sgFields->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Data type"), QStringLiteral("Size")});
    SetCell(0, 1, QStringLiteral("Field1"));
    SetCell(1, 1, kString);
    SetCell(2, 1, kDefaultSize);
    sgFields->blockSignals(true);
    sgFields->setCurrentCell(0, 0);
    sgFields->blockSignals(false);
    setCellEditing(true);
}

int TfmNewTable::RowCount() const { return sgFields->rowCount() + 1; }

QString TfmNewTable::Cell(int column, int row) const
{
    if (row == 0) {
        const QTableWidgetItem *header = sgFields->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem *item = sgFields->item(row - 1, column);
    return item ? item->text() : QString();
}

void TfmNewTable::SetCell(int column, int row, const QString &text)
{
    if (row == 0) {
        if (QTableWidgetItem *header = sgFields->horizontalHeaderItem(column)) header->setText(text);
        return;
    }
    if (QTableWidgetItem *item = sgFields->item(row - 1, column)) item->setText(text);
    else sgFields->setItem(row - 1, column, new QTableWidgetItem(text));
}

std::vector<FieldRow> TfmNewTable::FieldRows() const
{
    std::vector<FieldRow> rows;
    for (int row = 1; row < RowCount(); ++row) rows.push_back({Cell(0, row), Cell(1, row), Cell(2, row)});
    return rows;
}

int TfmNewTable::currentRow() const { return sgFields->currentRow() + 1; }

void TfmNewTable::setCellEditing(bool on)
{
    cellEditing_ = on;
    sgFields->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                 : QAbstractItemView::NoEditTriggers);
}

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

void TfmNewTable::sgFieldsSelectCell(int column, int row)
{
    const QRect cell = sgFields->visualRect(sgFields->model()->index(row - 1, column));
    switch (column) {
    case 0:
        cbTypes->hide();
        cbSize->hide();
        setCellEditing(true);
        break;
    case 1: {
        setCellEditing(true);
        cbTypes->show();
        const int item = cbTypes->findText(Cell(1, row));
        cbTypes->setCurrentIndex(item < 0 ? 0 : item);
        PlaceTypesBox(cell);
        break;
    }
    case 2:
        PlaceSizeBox(cell);
        if (Cell(1, row) != kString) {
            cbSize->hide();
            setCellEditing(false);
            SetCell(2, row, kNoSize);
        } else {
            cbSize->show();
            setCellEditing(true);
            if (Cell(2, row) == kNoSize) {
                cbSize->setCurrentIndex(cbSize->findText(kDefaultSize));
                SetCell(2, row, kDefaultSize);
            } else {
                cbSize->setCurrentIndex(cbSize->findText(Cell(2, row)));
            }
        }
        break;
    default: break;
    }
}

void TfmNewTable::placeBox(QComboBox *box, const QRect &cell)
{
    const QPoint topLeft = sgFields->viewport()->mapTo(this, cell.topLeft());
    const QPoint bottomRight = sgFields->viewport()->mapTo(this, cell.bottomRight() + QPoint(1, 1));
    // A drop-down list keeps its own height: only the cell's left, top and width count.
    box->setGeometry(topLeft.x(), topLeft.y(), bottomRight.x() - topLeft.x(), box->sizeHint().height());
    box->raise();
}

void TfmNewTable::PlaceTypesBox(const QRect &cell) { placeBox(cbTypes, cell); }
void TfmNewTable::PlaceSizeBox(const QRect &cell) { placeBox(cbSize, cell); }

void TfmNewTable::cbTypesChange()
{
    cbSize->hide();
    const int row = currentRow();
    if (row < 1) return;
    SetCell(1, row, cbTypes->currentText());
    SetCell(2, row, cbTypes->currentText() == kString ? kDefaultSize : kNoSize);
}

void TfmNewTable::cbSizeChange()
{
    cbTypes->hide();
    const int row = currentRow();
    if (row < 1) return;
    SetCell(2, row, Cell(1, row) == kString ? cbSize->currentText() : kNoSize);
}

void TfmNewTable::cbTypesEnter() { cbSize->hide(); }
void TfmNewTable::cbSizeEnter() { cbTypes->hide(); }

bool TfmNewTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == cbTypes) cbTypesEnter();
        else if (watched == cbSize) cbSizeEnter();
    } else if (watched == leFieldCount && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            udFieldCount->stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zem
