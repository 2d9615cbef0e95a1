// Unsaved changes a run left behind, offered at start and when their file is opened; and
// the document's file changed by another program.
#include "mainform.h"

#include "changedondiskbar.h"
#include "datagrid.h"
#include "documentjournal.h"
#include "prompter.h"
#include "recoveryfolder.h"
#include "recoveryprompt.h"
#include "tabledocument.h"
#include "taskprogress.h"

#include <QAction>
#include <QFileInfo>
#include <QLocale>

namespace zem {

namespace {

// One sentence per journal, and why a restore would differ from what was left.
QString offerText(const LeftJournal &left)
{
    const JournalHeader &h = left.header;
    // An empty file name marks a journal of a table that had no file, so the sentence names it
    // that way instead.
    const QString file = h.fileName.isEmpty() ? QStringLiteral("a table without a file") : h.fileName;
    // The C locale and the fixed pattern keep the date's form the same whatever the user's
    // language settings are.
    const QString date = QLocale::c().toString(left.written.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
    // The first arg fills %1 and %2 together, then %3 gets the count and %4 the noun: 1 reads "1
    // change", 3 reads "3 changes".
    QString text = QStringLiteral("Unsaved changes to %1 from %2 (%3 %4) were recovered.")
                       .arg(file, date)
                       .arg(left.changes)
                       .arg(left.changes == 1 ? QStringLiteral("change") : QStringLiteral("changes"));
    if (left.tornTail) text += QStringLiteral(" The last change was cut off when the program ended and is left out.");
    // Only a journal with a file name is checked, and only when fileStillIs finds the file no
    // longer matches the identity the header recorded.
    if (!h.fileName.isEmpty() && !fileStillIs(h.fileName, h.identity)) {
        // A journal made from a file whose file is now gone cannot be replayed. Every other
        // mismatch is described as a restore into a new table without a file.
        if (h.fromFile && !QFileInfo::exists(h.fileName))
            text += QStringLiteral(" The file no longer exists, so the changes cannot be made again.");
        else
            text += QStringLiteral(" The file was changed since, so they are restored as a new table without a file.");
    }
    return text;
}

} // namespace

// Returns true only when a journal was restored. Each pass rebuilds the offers from the journals
// still left, so discarding one of three shows the other two again. Later, no selection or any
// other result ends without restoring and without removing a journal.
bool TMainForm::OfferRecovery(const QString &fileName)
{
    std::vector<LeftJournal> left = findLeftJournals(fileName);
    while (!left.empty()) {
        QStringList offers;
        for (const LeftJournal &j : left) offers << offerText(j);
        RecoveryPrompt prompt(offers, this);
        const int choice = prompter_->execDialog(prompt);
        const int selected = prompt.selected();
        // The selection is tested before it indexes left, so a negative one never reaches the
        // vector.
        if (selected < 0 || choice == RecoveryPrompt::Later) return false;
        const LeftJournal chosen = left[static_cast<std::size_t>(selected)];
        if (choice == RecoveryPrompt::Discard) {
            removeJournal(chosen.path);
            // The journal file is removed first, then its entry, so the next prompt lists only the
            // journals that remain.
            left.erase(left.begin() + selected);
            continue;
        }
        if (choice != RecoveryPrompt::Restore) return false;
        restoreJournal(chosen);
        return true;
    }
    return false;
}

void TMainForm::restoreJournal(const LeftJournal &left)
{
    RestoreOutcome outcome;
    {
        // The progress object lives in its own block, so it is destroyed before the document is
        // shown and any message box appears.
        TaskProgress progress(this, "RecoveryProgress", QStringLiteral("Restoring the unsaved changes ..."), false);
        outcome = document_->restore(left, progress.reporter());
    }
    showEncoding();
    // A journal restored as a new table leaves no current file name, so ShowDocument is told there
    // is none.
    ShowDocument(!document_->CurrentFileName().isEmpty());
    // changes counts the applied changes, so the total is the sum of the two. With 8 applied and 2
    // left out, the message reads "2 of 10".
    if (outcome.leftOut > 0)
        prompter_->message(this, Prompter::Icon::Information, applicationTitle(),
                           QStringLiteral("%1 of %2 recovered changes no longer fitted the table and were left out.")
                               .arg(outcome.leftOut)
                               .arg(outcome.leftOut + outcome.changes),
                           QMessageBox::Ok);
}

void TMainForm::fileChangedElsewhere(bool removed) { changedOnDiskBar_->showFor(document_->CurrentFileName(), removed); }

void TMainForm::reloadChangedFile()
{
    const QString fileName = document_->CurrentFileName();
    changedOnDiskBar_->hide();
    // With no file name there is nothing to reload, and the bar is only hidden.
    if (!fileName.isEmpty()) OpenTableFile(fileName, false);
}

// Returns true when writing to fileName may go ahead. Any other name, or a file that has not
// changed on disk, passes at once. Both Enter (default 2) and Esc land on Cancel.
bool TMainForm::confirmOverwriteChanged(const QString &fileName, bool *savedElsewhere)
{
    *savedElsewhere = false;
    if (fileName != document_->CurrentFileName() || !document_->fileChangedOnDisk()) return true;
    const QString what = QFileInfo::exists(fileName) ? QStringLiteral(" was changed by another program since it was opened.")
                                                     : QStringLiteral(" was removed or renamed by another program since it was opened.");
    const int choice = prompter_->choose(this, Prompter::Icon::Question, applicationTitle(), fileName + what, QString(),
                                         {QStringLiteral("Overwrite"), QStringLiteral("Save As\u2026"), QStringLiteral("Cancel")}, 2);
    if (choice == 0) return true;
    if (choice == 1) {
        // An empty name means Save As was cancelled, and nothing changes. On success the document
        // takes the new name, Save is enabled and the caption is refreshed.
        const QString other = saveAs();
        if (!other.isEmpty()) {
            document_->setFileName(other);
            actSave->setEnabled(true);
            showCaption(true);
            *savedElsewhere = true;
        }
    }
    // Both the cancel and the saved-elsewhere paths return false, so the caller does not also
    // write over fileName; *savedElsewhere tells the two apart.
    return false;
}

} // namespace zem
