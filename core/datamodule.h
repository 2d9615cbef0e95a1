#pragma once

#include "datasource.h"
#include "memtable.h"

#include <QObject>

namespace zem {

// The data module: the two in-memory tables the document alternates between, and the
// data source the grid and navigator show.
class Tdm1 : public QObject
{
    Q_OBJECT

public:
    explicit Tdm1(QObject *parent = nullptr);

    MemTable *cdsZEM1;
    MemTable *cdsZEM2;
    DataSource *dsZEM;
};

} // namespace zem
