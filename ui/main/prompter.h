#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QFileDialog;
class QWidget;

namespace zem {

// Every question, message, file dialog and modal dialog of the program goes through this
// interface, so tests can answer them in order instead of clicking real windows.
class Prompter
{
public:
    enum class Icon { None, Information, Question, Critical };

    virtual ~Prompter() = default;

    // details: more text behind the box's details button, empty for none.
    virtual QMessageBox::StandardButton message(QWidget *parent, Icon icon, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons, const QString &details = {}) = 0;
    // A question whose buttons say what they do: returns the index of the choice taken;
    // Esc and the close box take the last one, which is the one that changes nothing.
    // Enter takes defaultChoice: questions about losing data default to the safe answer.
    virtual int choose(QWidget *parent, Icon icon, const QString &title, const QString &text, const QString &details,
                       const QStringList &choices, int defaultChoice) = 0;
    // Runs a file dialog; returns the chosen file, or an empty text when it was cancelled.
    virtual QString runFileDialog(QFileDialog &dialog) = 0;
    // Shows a modal dialog and returns its result (QDialog::Accepted or Rejected).
    virtual int execDialog(QDialog &dialog) = 0;
};

// The real one: Qt's message boxes and dialogs.
class QtPrompter : public Prompter
{
public:
    QMessageBox::StandardButton message(QWidget *parent, Icon icon, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons, const QString &details = {}) override;
    int choose(QWidget *parent, Icon icon, const QString &title, const QString &text, const QString &details,
               const QStringList &choices, int defaultChoice) override;
    QString runFileDialog(QFileDialog &dialog) override;
    int execDialog(QDialog &dialog) override;
};

// The question before a record is deleted; true to delete.
bool askDeleteRecord(Prompter &prompter, QWidget *parent);
// The question before several selected records are deleted, naming how many.
bool askDeleteRecords(Prompter &prompter, QWidget *parent, int count);

// The program's title, the caption of its message and error boxes.
QString applicationTitle();

} // namespace zem
