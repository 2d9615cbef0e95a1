/*
 * Shows a panel for building a record filter. The top line sets all-of or any-of, match case, adds
 * a condition and holds the count, Apply, Clear and Close. Below it is one line per condition with
 * a column, an operator that depends on the column's field type, one or two values and a remove
 * button. spec() reads these lines into a FilterSpec and skips lines left untouched, and setSpec
 * rebuilds the lines from one. The panel always keeps at least one condition line, and Apply,
 * Clear and Close are only signalled for its owner to act on.
 */
#include "filterbar.h"

#include "barbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace zem {

FilterBar::FilterBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FilterBar"));
    setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(2);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    auto *show = new QLabel(QStringLiteral("Show records that pass"), this);
    // Index 0 is all of and index 1 is any of; spec() reads index 1 as anyOf.
    cbFilterJoin = new QComboBox(this);
    cbFilterJoin->setObjectName(QStringLiteral("cbFilterJoin"));
    cbFilterJoin->addItems({QStringLiteral("all of"), QStringLiteral("any of")});
    show->setBuddy(cbFilterJoin);
    auto *these = new QLabel(QStringLiteral("these conditions"), this);
    cbFilterMatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    cbFilterMatchCase->setObjectName(QStringLiteral("cbFilterMatchCase"));
    btFilterAdd = barButton(this, "btFilterAdd", QStringLiteral("+"), QStringLiteral("Add a condition"));
    lFilterCount = new QLabel(this);
    lFilterCount->setObjectName(QStringLiteral("lFilterCount"));
    // The count is never cut short: the stretch before it gives way first.
    lFilterCount->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    btFilterApply = new QPushButton(QStringLiteral("Apply"), this);
    btFilterApply->setObjectName(QStringLiteral("btFilterApply"));
    btFilterClear = new QPushButton(QStringLiteral("Clear"), this);
    btFilterClear->setObjectName(QStringLiteral("btFilterClear"));
    // As wide as their words, not a dialog button's width: the count beside them fits the
    // window's starting width.
    for (QPushButton *button : {btFilterApply, btFilterClear})
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    btFilterClose = barButton(this, "btFilterClose", QStringLiteral("\u2715"), QStringLiteral("Close (Esc)"));
    for (QWidget *w : std::initializer_list<QWidget *>{show, cbFilterJoin, these, btFilterAdd, cbFilterMatchCase}) head->addWidget(w);
    // The only stretch sits between the condition controls and the count, so spare width opens up
    // there.
    head->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{lFilterCount, btFilterApply, btFilterClear, btFilterClose}) head->addWidget(w);
    outer->addLayout(head);
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(2);
    outer->addLayout(rowsLayout_);
    // A newly added condition line gets the focus on its column box.
    connect(btFilterAdd, &QToolButton::clicked, this, [this] {
        Row &row = addRow();
        row.column->setFocus();
    });
    connect(btFilterApply, &QPushButton::clicked, this, &FilterBar::applyRequested);
    connect(btFilterClear, &QPushButton::clicked, this, &FilterBar::clearRequested);
    // Closing by the button does the same as Esc in keyPressEvent: hide, then signal closed.
    connect(btFilterClose, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    // The bar starts hidden; open() shows it.
    hide();
}

FilterBar::Row &FilterBar::addRow()
{
    Row row{};
    row.widget = new QWidget(this);
    auto *line = new QHBoxLayout(row.widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    row.column = new QComboBox(row.widget);
    row.column->setObjectName(QStringLiteral("cbFilterColumn"));
    row.column->setAccessibleName(QStringLiteral("Column"));
    for (const Column &c : columns_) row.column->addItem(c.name);
    row.op = new QComboBox(row.widget);
    row.op->setObjectName(QStringLiteral("cbFilterOperator"));
    row.op->setAccessibleName(QStringLiteral("Operator"));
    row.value = new QLineEdit(row.widget);
    row.value->setObjectName(QStringLiteral("edFilterValue"));
    row.value->setAccessibleName(QStringLiteral("Value"));
    row.and_ = new QLabel(QStringLiteral("and"), row.widget);
    row.value2 = new QLineEdit(row.widget);
    row.value2->setObjectName(QStringLiteral("edFilterValue2"));
    row.value2->setAccessibleName(QStringLiteral("Upper value"));
    row.remove = barButton(row.widget, "btFilterRemove", QStringLiteral("\u2212"), QStringLiteral("Remove this condition"));
    line->addWidget(row.column);
    line->addWidget(row.op);
    line->addWidget(row.value, 1);
    line->addWidget(row.and_);
    line->addWidget(row.value2, 1);
    line->addWidget(row.remove);
    rowsLayout_->addWidget(row.widget);
    rows_.push_back(row);
    QWidget *widget = row.widget;
    // The handlers look up their line by its widget each time they run, so none of them holds a
    // reference into rows_ while lines are added or removed.
    const auto find = [this, widget]() -> Row & {
        return *std::find_if(rows_.begin(), rows_.end(), [widget](const Row &r) { return r.widget == widget; });
    };
    // A new column refills the operator list for its type, and a new operator shows or hides the
    // value fields.
    connect(row.column, &QComboBox::currentIndexChanged, this, [this, find] { fillOperators(find()); });
    connect(row.op, &QComboBox::currentIndexChanged, this, [this, find] { showValues(find()); });
    // Return in either value field applies the filter.
    connect(row.value, &QLineEdit::returnPressed, this, &FilterBar::applyRequested);
    connect(row.value2, &QLineEdit::returnPressed, this, &FilterBar::applyRequested);
    connect(row.remove, &QToolButton::clicked, this, [this, widget] { removeRow(widget); });
    // Filling the operators also sets which value fields the new line shows.
    fillOperators(rows_.back());
    return rows_.back();
}

void FilterBar::removeRow(QWidget *widget)
{
    const auto it = std::find_if(rows_.begin(), rows_.end(), [widget](const Row &r) { return r.widget == widget; });
    // A widget that is no longer in rows_ is ignored.
    if (it == rows_.end()) return;
    rows_.erase(it);
    // deleteLater, because this runs from the clicked signal of a button inside that same widget.
    widget->deleteLater();
    // Removing the last line leaves a blank one in its place.
    if (rows_.empty()) addRow();
}

void FilterBar::fillOperators(Row &row)
{
    const int c = row.column->currentIndex();
    // With no valid column chosen, the operators for wide strings are offered.
    const FieldType kind = c >= 0 && c < static_cast<int>(columns_.size()) ? columns_[static_cast<std::size_t>(c)].kind : FieldType::ftWideString;
    const QVariant previous = row.op->currentData();
    // The blocker stops clear and addItem from calling showValues over and over; it runs once at
    // the end.
    const QSignalBlocker block(row.op);
    row.op->clear();
    for (const FilterOperator op : operatorsFor(kind)) row.op->addItem(operatorText(op), static_cast<int>(op));
    const int again = row.op->findData(previous);
    // The previous operator is kept if the new type offers it; otherwise findData gives -1 and the
    // first operator is chosen.
    row.op->setCurrentIndex(std::max(again, 0));
    showValues(row);
}

void FilterBar::showValues(Row &row)
{
    // With 0 values every field is hidden, with 1 only the first shows, and with 2 both show with
    // the "and" label between them.
    const int values = valueCount(static_cast<FilterOperator>(row.op->currentData().toInt()));
    row.value->setVisible(values >= 1);
    row.and_->setVisible(values == 2);
    row.value2->setVisible(values == 2);
}

void FilterBar::setColumns(const std::vector<Column> &columns)
{
    // The current conditions are read before columns_ changes. Those naming a column that no
    // longer exists are dropped, and the rest are rebuilt against the new column list.
    const FilterSpec kept = spec();
    columns_ = columns;
    FilterSpec fitting = kept;
    std::erase_if(fitting.conditions, [this](const FilterCondition &c) {
        return std::none_of(columns_.begin(), columns_.end(), [&](const Column &col) { return col.name == c.column; });
    });
    setSpec(fitting);
}

FilterSpec FilterBar::spec() const
{
    FilterSpec spec;
    spec.anyOf = cbFilterJoin->currentIndex() == 1;
    spec.matchCase = cbFilterMatchCase->isChecked();
    for (const Row &row : rows_) {
        // A line with no column chosen, as when there are no columns, adds no condition.
        if (row.column->currentIndex() < 0) continue;
        const auto op = static_cast<FilterOperator>(row.op->currentData().toInt());
        // A row left as it was added, with nothing typed, asks nothing.
        if (valueCount(op) > 0 && row.value->text().isEmpty() && (valueCount(op) < 2 || row.value2->text().isEmpty()) &&
            op != FilterOperator::Equals && op != FilterOperator::NotEquals)
            continue;
        // Operators that take no value store an empty value, and only two-value operators store
        // value2.
        spec.conditions.push_back({row.column->currentText(), op, valueCount(op) > 0 ? row.value->text() : QString(),
                                   valueCount(op) > 1 ? row.value2->text() : QString()});
    }
    return spec;
}

void FilterBar::setSpec(const FilterSpec &spec)
{
    // The old line widgets are deleted later, while rows_ is emptied at once so addRow starts from
    // nothing.
    for (const Row &row : rows_) row.widget->deleteLater();
    rows_.clear();
    cbFilterJoin->setCurrentIndex(spec.anyOf ? 1 : 0);
    cbFilterMatchCase->setChecked(spec.matchCase);
    for (const FilterCondition &c : spec.conditions) {
        Row &row = addRow();
        // Setting the column fires fillOperators, so the operator list matches the column's type
        // before the operator is chosen. A missing column gives index -1, and spec() then skips
        // that line.
        row.column->setCurrentIndex(row.column->findText(c.column));
        // An operator the column's type does not offer falls back to the first one.
        row.op->setCurrentIndex(std::max(0, row.op->findData(static_cast<int>(c.op))));
        row.value->setText(c.value);
        row.value2->setText(c.value2);
    }
    // An empty spec still leaves one blank line.
    if (rows_.empty()) addRow();
}

void FilterBar::open(int column)
{
    // The column is preset only when the bar holds a single blank line, so conditions already
    // written are left alone.
    if (column >= 0 && column < static_cast<int>(columns_.size()) && spec().conditions.empty() && rows_.size() == 1)
        rows_.front().column->setCurrentIndex(column);
    show();
    if (!rows_.empty()) {
        QLineEdit *value = rows_.front().value;
        (value->isVisible() ? static_cast<QWidget *>(value) : rows_.front().column)->setFocus();
        value->selectAll();
    }
}

void FilterBar::setCount(const QString &text) { lFilterCount->setText(text); }

void FilterBar::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the bar as the close button does; every other key goes to QFrame.
    if (event->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace zem
