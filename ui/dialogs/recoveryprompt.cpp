/*
 * Shows the journals left behind as offers. A single offer becomes the label's text and the list
 * is hidden; several are listed under a sentence giving their count, with the first one selected.
 * Each button ends the dialog with its Choice value, and selected() reports the list's current
 * row.
 */
#include "recoveryprompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zem {

RecoveryPrompt::RecoveryPrompt(const QStringList &offers, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecoveryPrompt"));
    setWindowTitle(QStringLiteral("Recovered changes"));
    auto *layout = new QVBoxLayout(this);
    lText = new QLabel(this);
    lText->setObjectName(QStringLiteral("lText"));
    lText->setWordWrap(true);
    lText->setTextFormat(Qt::PlainText);
    layout->addWidget(lText);
    lbJournals = new QListWidget(this);
    lbJournals->setObjectName(QStringLiteral("lbJournals"));
    lbJournals->setWordWrap(true);
    lbJournals->addItems(offers);
    // With no offers no row is current, so selected() returns -1.
    lbJournals->setCurrentRow(offers.isEmpty() ? -1 : 0);
    layout->addWidget(lbJournals);
    // A single offer is still the hidden list's current row 0, so selected() reports 0.
    if (offers.size() == 1) {
        lText->setText(offers.front());
        lbJournals->hide();
    } else {
        lText->setText(QStringLiteral("Unsaved changes to %1 tables were recovered. Choose one:").arg(offers.size()));
    }
    auto *buttons = new QDialogButtonBox(this);
    btRestore = buttons->addButton(QStringLiteral("Restore"), QDialogButtonBox::AcceptRole);
    btRestore->setObjectName(QStringLiteral("btRestore"));
    btDiscard = buttons->addButton(QStringLiteral("Discard"), QDialogButtonBox::DestructiveRole);
    btDiscard->setObjectName(QStringLiteral("btDiscard"));
    btLater = buttons->addButton(QStringLiteral("Later"), QDialogButtonBox::RejectRole);
    btLater->setObjectName(QStringLiteral("btLater"));
    btRestore->setDefault(true);
    // Restore (2) and Discard (3) differ from Accepted, so the caller can tell them apart; Later
    // equals Rejected, the same result Esc gives.
    connect(btRestore, &QPushButton::clicked, this, [this] { done(Restore); });
    connect(btDiscard, &QPushButton::clicked, this, [this] { done(Discard); });
    connect(btLater, &QPushButton::clicked, this, [this] { done(Later); });
    layout->addWidget(buttons);
    // The window is shorter when there is no list to show.
    resize(520, offers.size() == 1 ? 140 : 300);
}

int RecoveryPrompt::selected() const { return lbJournals->currentRow(); }

} // namespace zem
