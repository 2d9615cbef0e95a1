#pragma once

#include "recoveryjournal.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace zem {

// Where journals of unsaved changes live: $XDG_STATE_HOME/zem-editor/recovery, or
// ~/.local/state/zem-editor/recovery when that is not set to an absolute path.
QString recoveryFolder();
// The lock file a running editor holds while its journal is in use.
QString journalLockPath(const QString &journalPath);
// A new journal's path in the folder (which is made when missing); throws ZemError when
// the folder cannot be made.
QString newJournalPath();
// Removes a journal and its lock file.
void removeJournal(const QString &journalPath);

// A journal left by a run that ended without saving.
struct LeftJournal
{
    QString path;
    JournalHeader header;
    int changes = 0;
    bool tornTail = false;
    QDateTime written; // when its last entry was written
};

// The journals in the folder that no running editor holds (only those of the file, when
// one is named), oldest first. One that cannot be read is left where it is and out of the
// list.
std::vector<LeftJournal> findLeftJournals(const QString &onlyFile = {}, const QString &folder = recoveryFolder());

} // namespace zem
