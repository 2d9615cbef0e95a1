/*
 * Builds the data module: both tables and the data source are its children, so they go with it,
 * and the source starts on cdsZEM1.
 */
#include "datamodule.h"

namespace zem {

Tdm1::Tdm1(QObject *parent)
    : QObject(parent), cdsZEM1(new MemTable(this)), cdsZEM2(new MemTable(this)), dsZEM(new DataSource(this))
{
    setObjectName(QStringLiteral("dm1"));
    cdsZEM1->setObjectName(QStringLiteral("cdsZEM1"));
    cdsZEM2->setObjectName(QStringLiteral("cdsZEM2"));
    dsZEM->setObjectName(QStringLiteral("dsZEM"));
    dsZEM->SetDataSet(cdsZEM1);
}

} // namespace zem
