#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace zem {

// The offer of unsaved changes a run left behind: one sentence per journal (a list when
// there are several), and Restore, Discard or Later for the one selected.
class RecoveryPrompt : public QDialog
{
    Q_OBJECT

public:
    // The dialog's results; Esc and the close box leave everything for later.
    enum Choice { Later = QDialog::Rejected, Restore = 2, Discard = 3 };

    explicit RecoveryPrompt(const QStringList &offers, QWidget *parent = nullptr);
    // The offer the choice is about.
    int selected() const;

    QLabel *lText;
    QListWidget *lbJournals;
    QPushButton *btRestore;
    QPushButton *btDiscard;
    QPushButton *btLater;
};

} // namespace zem
