/*
 * Builds the column statistics panel for a DataGrid's table and keeps it current. The constructor
 * lays out the title, notes, figure form, histogram and most-frequent table. showColumn remembers
 * the column by name, connects to the table and calls compute, which runs computeColumnStatistics
 * under a progress dialog and passes the result to showFigures. Table signals reach tableChanged,
 * which marks the figures stale and restarts a single-shot timer. On timeout, a column whose last
 * run was quick is worked out again, and a slow one gets a note and the Refresh button. A change
 * during a run sets changedWhileComputing_, and the progress callback then throws to end that run.
 */
#include "statisticspanel.h"

#include "commandguard.h"
#include "datagrid.h"
#include "histogramview.h"
#include "memtable.h"
#include "taskprogress.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zem {

namespace {

// A quick column is worked out again at once after a change; a slower one waits for Refresh,
// so typing in a large table is not held up.
constexpr qint64 kQuickMs = 300;
// Each change restarts the single-shot timer, so a burst of changes gives one timeout 250 ms after
// the last of them.
constexpr int kSettleMs = 250;

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // it quotes the file's texts
    label->setWordWrap(true);
    return label;
}

} // namespace

StatisticsPanel::StatisticsPanel(DataGrid *grid, QWidget *parent) : QFrame(parent), grid_(grid)
{
    setObjectName(QStringLiteral("ColumnStatistics"));
    setFrameShape(QFrame::StyledPanel);
    // The width is held between 38 and 56 average characters of the panel's font, so it follows
    // the font size.
    setMinimumWidth(fontMetrics().averageCharWidth() * 38);
    setMaximumWidth(fontMetrics().averageCharWidth() * 56);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    auto *titleLine = new QHBoxLayout;
    lStatisticsTitle = makeLabel(this, "lStatisticsTitle");
    QFont bold = lStatisticsTitle->font();
    bold.setBold(true);
    lStatisticsTitle->setFont(bold);
    btStatisticsRefresh = new QToolButton(this);
    btStatisticsRefresh->setObjectName(QStringLiteral("btStatisticsRefresh"));
    btStatisticsRefresh->setText(QStringLiteral("Refresh"));
    btStatisticsClose = new QToolButton(this);
    btStatisticsClose->setObjectName(QStringLiteral("btStatisticsClose"));
    // The cross is only a glyph; the tooltip and accessible name give the button its words.
    btStatisticsClose->setText(QStringLiteral("\u2715"));
    btStatisticsClose->setToolTip(QStringLiteral("Close"));
    btStatisticsClose->setAccessibleName(QStringLiteral("Close"));
    btStatisticsClose->setAutoRaise(true);
    titleLine->addWidget(lStatisticsTitle, 1);
    titleLine->addWidget(btStatisticsRefresh);
    titleLine->addWidget(btStatisticsClose);
    layout->addLayout(titleLine);
    lStatisticsSelection = makeLabel(this, "lStatisticsSelection");
    lStatisticsFilter = makeLabel(this, "lStatisticsFilter");
    lStatisticsNote = makeLabel(this, "lStatisticsNote");
    layout->addWidget(lStatisticsSelection);
    layout->addWidget(lStatisticsFilter);
    layout->addWidget(lStatisticsNote);
    figures_ = new QFormLayout;
    figures_->setContentsMargins(0, 4, 0, 4);
    figures_->setLabelAlignment(Qt::AlignLeft);
    layout->addLayout(figures_);
    histogram = new HistogramView(this);
    layout->addWidget(histogram);
    auto *topTitle = new QLabel(QStringLiteral("Most frequent values"), this);
    topTitle->setObjectName(QStringLiteral("lTopValues"));
    layout->addWidget(topTitle);
    // The table starts with no rows; showFigures sets one row per most frequent value.
    twTopValues = new QTableWidget(0, 3, this);
    twTopValues->setObjectName(QStringLiteral("twTopValues"));
    twTopValues->setHorizontalHeaderLabels({QStringLiteral("Value"), QStringLiteral("Count"), QStringLiteral("Share")});
    twTopValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twTopValues->setSelectionBehavior(QAbstractItemView::SelectRows);
    twTopValues->setSelectionMode(QAbstractItemView::SingleSelection);
    twTopValues->verticalHeader()->hide();
    twTopValues->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    twTopValues->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    twTopValues->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    twTopValues->setToolTip(QStringLiteral("Double-click a value to show the records holding it"));
    layout->addWidget(twTopValues, 1);
    // The notes, selection line and Refresh button stay hidden until there is something to say.
    for (QLabel *l : {lStatisticsSelection, lStatisticsFilter, lStatisticsNote}) l->hide();
    btStatisticsRefresh->hide();

    connect(btStatisticsClose, &QToolButton::clicked, this, &StatisticsPanel::closePanel);
    connect(btStatisticsRefresh, &QToolButton::clicked, this, &StatisticsPanel::compute);
    connect(twTopValues, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The column is found again by name, because an index may no longer match after a change
        // of structure; -1 means it is gone. The row is checked against stats_->top, and stats_ is
        // empty before the first finished run.
        const int column = columnOf(columnName_);
        if (stats_ && column >= 0 && row >= 0 && row < static_cast<int>(stats_->top.size()))
            emit valueActivated(column, stats_->top[static_cast<std::size_t>(row)].text);
    });
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kSettleMs);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        // Nothing happens when the panel is hidden, nothing changed, or a run is still going; that
        // run is already being cancelled through changedWhileComputing_.
        if (!isVisible() || !stale_ || computing_) return;
        const MemTable *t = grid_->table();
        // A record being typed is taken in once it is posted or dropped.
        if (!t || !t->Active() || t->State() != DataSetState::dsBrowse) return;
        // lastMs_ is set only by a finished run. For example, a run of 120 ms is simply repeated,
        // while one of 900 ms leaves the old figures with a note.
        if (lastMs_ < kQuickMs) {
            compute();
            return;
        }
        lStatisticsNote->setText(QStringLiteral("The table has changed since these figures were worked out."));
        lStatisticsNote->show();
        btStatisticsRefresh->show();
    });
    hide();
}

int StatisticsPanel::columnOf(const QString &name) const
{
    const MemTable *t = grid_->table();
    // Null when there is no active table or the field name no longer exists, so the caller gets
    // -1.
    const Field *field = t && t->Active() ? t->FindField(name) : nullptr;
    return field ? field->Index() : -1;
}

void StatisticsPanel::attachTable()
{
    MemTable *t = grid_->table();
    // table_ is a QPointer, so it becomes null when the table is destroyed. Any new table, or none
    // at all, is then connected afresh.
    if (t != table_) {
        if (table_) disconnect(table_, nullptr, this, nullptr);
        table_ = t;
        if (t) {
            // Every record, structure and state change goes to tableChanged, so each one marks the
            // figures stale.
            for (auto signal : {&MemTable::recordChanged, &MemTable::recordInserted, &MemTable::recordRemoved})
                connect(t, signal, this, &StatisticsPanel::tableChanged);
            for (auto signal : {&MemTable::recordsReset, &MemTable::fieldsChanged, &MemTable::stateChanged})
                connect(t, signal, this, &StatisticsPanel::tableChanged);
        }
    }
    // The grid may replace its selection model; only the current model's selectionChanged is
    // connected.
    if (grid_->selectionModel() != selection_) {
        if (selection_) disconnect(selection_, nullptr, this, nullptr);
        selection_ = grid_->selectionModel();
        if (selection_) connect(selection_, &QItemSelectionModel::selectionChanged, this, &StatisticsPanel::updateSelectionSummary);
    }
}

void StatisticsPanel::showColumn(int column)
{
    const MemTable *t = grid_->table();
    // A column out of range is ignored, and the panel keeps whatever it showed before.
    if (!t || !t->Active() || column < 0 || column >= t->FieldCount()) return;
    // The name, not the index, is kept so that columnOf can find the field after the structure
    // changes.
    columnName_ = t->Fields(column).FieldName();
    attachTable();
    // show must come before compute and updateSelectionSummary: the summary returns at once while
    // the panel is hidden.
    show();
    compute();
    updateSelectionSummary();
}

void StatisticsPanel::setFilterNote(const QString &note)
{
    // An empty note hides the line altogether.
    lStatisticsFilter->setText(note.isEmpty() ? QString() : QStringLiteral("Of the shown records only: %1").arg(note));
    lStatisticsFilter->setVisible(!note.isEmpty());
    // A new filter changes which records are counted, so the figures go stale.
    refresh();
}

// Refresh from outside uses the timer path: a slow column still waits for the Refresh button.
void StatisticsPanel::refresh() { tableChanged(); }

void StatisticsPanel::tableChanged()
{
    // Only a flag is set here; the progress callback in compute reads it and ends the run.
    if (computing_) changedWhileComputing_ = true;
    stale_ = true;
    // While hidden the timer is not started; stale_ stays set, and showColumn computes again
    // anyway.
    if (isVisible()) refreshTimer_.start();
}

void StatisticsPanel::closePanel()
{
    // Stopped so that a pending timeout does not act for a closed panel.
    refreshTimer_.stop();
    hide();
    grid_->setFocus();
}

void StatisticsPanel::compute()
{
    // Attaches again, because the grid may show another table or selection model since the last
    // run.
    attachTable();
    MemTable *t = grid_->table();
    const int column = columnOf(columnName_);
    if (!t || column < 0) {
        // The column went with a new table or a new structure.
        closePanel();
        return;
    }
    // The note and Refresh button of an earlier stale state go, since the figures are being worked
    // out again.
    lStatisticsNote->hide();
    btStatisticsRefresh->hide();
    computing_ = true;
    // Cleared here so only changes made during this run end it.
    changedWhileComputing_ = false;
    QElapsedTimer clock;
    clock.start();
    // Stays empty when the run does not finish, so stats_ keeps the previous figures.
    std::optional<ColumnStatistics> result;
    const bool done = runReporting(
        [&] {
            TaskProgress progress(this, "StatisticsProgress", QStringLiteral("Working out the statistics of %1 ...").arg(columnName_), true);
            const auto report = progress.reporter();
            result = computeColumnStatistics(*t, column, [&](long long step, long long steps) {
                // A change to the table ends the reading: the table must not change under it.
                if (changedWhileComputing_) throw TaskCancelled();
                report(step, steps);
            });
        },
        [&](const QString &message) {
            lStatisticsNote->setText(message);
            lStatisticsNote->show();
        });
    computing_ = false;
    if (!done) {
        // An error message set by the failure handler is kept; only a silent end is called a
        // cancel.
        if (lStatisticsNote->isHidden()) {
            lStatisticsNote->setText(QStringLiteral("Not worked out: cancelled."));
            lStatisticsNote->show();
        }
        btStatisticsRefresh->show();
        // Left stale so the next settled change or a Refresh tries again.
        stale_ = true;
        return;
    }
    // The time of this finished run decides whether the next change is followed at once.
    lastMs_ = clock.elapsed();
    stale_ = false;
    stats_ = std::move(result);
    showFigures();
}

void StatisticsPanel::showFigures()
{
    const ColumnStatistics &s = *stats_;
    lStatisticsTitle->setText(QStringLiteral("Statistics of %1").arg(s.column));
    while (figures_->rowCount() > 0) figures_->removeRow(0);
    for (const StatisticsLine &line : statisticsLines(s)) {
        // The column's name already stands in the title line.
        if (line.label == u"Column") continue;
        auto *value = new QLabel(line.value, this);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The object name is the label without spaces: a label "Distinct values" gives
        // "lFigureDistinctvalues".
        value->setObjectName(QStringLiteral("lFigure") + QString(line.label).remove(u' '));
        figures_->addRow(line.label + u':', value);
    }
    histogram->setBins(s.histogram, s.low, s.high);
    // The histogram is hidden when there are no bins.
    histogram->setVisible(!s.histogram.empty());
    twTopValues->setRowCount(static_cast<int>(s.top.size()));
    // At least 1, so a column with no values divides by 1 and its bars show 0 instead of dividing
    // by zero.
    const double values = static_cast<double>(std::max(1LL, s.values()));
    for (int row = 0; row < static_cast<int>(s.top.size()); ++row) {
        const ValueCount &v = s.top[static_cast<std::size_t>(row)];
        // The empty text is shown as an italic placeholder so it cannot be mistaken for a blank
        // cell; the tooltip holds the value as it is.
        auto *value = new QTableWidgetItem(v.text.isEmpty() ? QStringLiteral("(empty text)") : v.text);
        if (v.text.isEmpty()) {
            QFont italic = value->font();
            italic.setItalic(true);
            value->setFont(italic);
        }
        value->setToolTip(v.text);
        auto *count = new QTableWidgetItem(QString::number(v.count));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        twTopValues->setItem(row, 0, value);
        twTopValues->setItem(row, 1, count);
        auto *bar = new QProgressBar(twTopValues);
        bar->setMaximumHeight(fontMetrics().height() + 4);
        bar->setRange(0, 1000);
        // The range 0 to 1000 gives tenths of a percent: a count of 25 of 200 values sets 125 and
        // reads "12.5 %".
        bar->setValue(static_cast<int>(static_cast<double>(v.count) * 1000 / values));
        bar->setFormat(QStringLiteral("%1 %").arg(static_cast<double>(v.count) * 100 / values, 0, 'f', 1));
        twTopValues->setCellWidget(row, 2, bar);
    }
}

void StatisticsPanel::updateSelectionSummary()
{
    const MemTable *t = grid_->table();
    // Called after show in showColumn, since nothing is summed while the panel is hidden.
    if (!isVisible() || !t || !t->Active() || !selection_) return;
    BlockSummary total;
    long long ranges = 0;
    for (const QItemSelectionRange &r : selection_->selection()) {
        // Each selection range is summed on its own and the parts are added together.
        const BlockSummary part = summarizeBlock(*t, r.top(), r.left(), r.bottom(), r.right());
        total.cells += part.cells;
        total.nulls += part.nulls;
        total.numbers += part.numbers;
        total.sum += part.sum;
        ++ranges;
    }
    // A single selected cell gives no line; two ranges of 3 cells each give a total of 6 cells.
    const bool block = ranges > 0 && total.cells > 1;
    lStatisticsSelection->setText(block ? QStringLiteral("Selection: %1").arg(blockSummaryText(total)) : QString());
    lStatisticsSelection->setVisible(block);
}

} // namespace zem
