/*
 * Shows where the current record of a data source's table stands, as text that shrinks to fit the
 * label. SetDataSource routes the source's signals to update, which builds the long, middle and
 * short forms and hands them to show. show keeps those forms, so resizeEvent can choose again when
 * the width changes without reading the table.
 */
#include "recordposition.h"

#include "datasource.h"
#include "memtable.h"

#include <QLocale>

namespace zem {

RecordPosition::RecordPosition(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("lRecordPosition"));
    setTextFormat(Qt::PlainText);
}

// A fixed English (United States) locale gives comma separators whatever the system locale is:
// 1234567 becomes "1,234,567".
QString RecordPosition::countText(long long count) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(count); }

void RecordPosition::SetDataSource(DataSource *source)
{
    // Drops every connection from the old source to this label, so that source can no longer call
    // update.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        for (auto signal : {&DataSource::dataSetChanged, &DataSource::stateChanged, &DataSource::currentChanged, &DataSource::recordsReset,
                            &DataSource::filterChanged})
            connect(source, signal, this, &RecordPosition::update);
        connect(source, &DataSource::recordInserted, this, &RecordPosition::update);
        connect(source, &DataSource::recordRemoved, this, &RecordPosition::update);
    }
    update();
}

void RecordPosition::update()
{
    const MemTable *t = source_ ? source_->DataSet() : nullptr;
    if (!t || !t->Active()) {
        // A single empty form blanks the label and leaves no tooltip.
        show({QString()});
        return;
    }
    const int rows = t->ViewRowCount();
    // A negative RecNo is taken as "no current record", the same as an empty view.
    if (rows == 0 || t->RecNo() < 0) {
        show({t->Filtered() ? QStringLiteral("No record passes the filter") : QStringLiteral("No records")});
        return;
    }
    // RecNo counts from zero, so RecNo 39 of 12345 rows reads "Record 40 of 12,345".
    const QString at = countText(t->RecNo() + 1);
    const QString of = countText(rows);
    show({QStringLiteral("Record %1 of %2").arg(at, of), QStringLiteral("%1 / %2").arg(at, of), at});
}

void RecordPosition::show(const QStringList &forms)
{
    forms_ = forms;
    qsizetype chosen = 0;
    // Before the window lays it out, the label has no width of its own to judge by.
    if (isVisible())
        while (chosen + 1 < forms.size() && fontMetrics().horizontalAdvance(forms[chosen]) > contentsRect().width()) ++chosen;
    // The loop stops at the last form even when that one is wider too, so the bare count is always
    // shown and never dropped.
    setText(forms[chosen]);
    setToolTip(chosen > 0 ? forms.front() : QString());
}

void RecordPosition::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // forms_ is empty only before the first update, so a resize before then has nothing to fit
    // again.
    if (!forms_.isEmpty()) show(forms_);
}

} // namespace zem
