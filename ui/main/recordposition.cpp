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

QString RecordPosition::countText(long long count) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(count); }

void RecordPosition::SetDataSource(DataSource *source)
{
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
        clear();
        return;
    }
    const int rows = t->ViewRowCount();
    if (rows == 0 || t->RecNo() < 0) {
        setText(t->Filtered() ? QStringLiteral("No record passes the filter") : QStringLiteral("No records"));
        return;
    }
    setText(QStringLiteral("Record %1 of %2").arg(countText(t->RecNo() + 1), countText(rows)));
}

} // namespace zem
