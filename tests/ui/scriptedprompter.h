/*
 * Stands in for the program's Prompter in UI tests: each prompt is appended to asked, and each
 * answer is taken from the front of the answers queue, so a test queues answers with answer() in
 * the order the program will ask. message(), choose(), runFileDialog() and execDialog() each need
 * a queued answer of their own variant alternative; only an Ok-only message may go without one.
 * Running out of answers throws std::logic_error, and an answer of the wrong alternative makes
 * std::get throw std::bad_variant_access.
 */
#pragma once

#include "prompter.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

#include <deque>
#include <functional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace zem::test {

// Answers the program's prompts in the order they are scripted and records every one.
class ScriptedPrompter : public Prompter
{
public:
    // One recorded prompt; the fields a kind of prompt does not have stay empty or -1, as the
    // aggregate initialisers below fill them.
    struct Asked
    {
        enum Kind { Message, FileDialog, Dialog } kind;
        Icon icon = Icon::None;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QString objectName;
        QString details;
        QStringList choices;
        int defaultChoice = -1;
    };
    using DialogScript = std::function<int(QDialog &)>;
    using Answer = std::variant<QMessageBox::StandardButton, QString, DialogScript, int>; // int: a choice's index

    void answer(Answer a) { answers.push_back(std::move(a)); }

    QMessageBox::StandardButton message(QWidget *, Icon icon, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons, const QString &details = {}) override
    {
        asked.push_back({Asked::Message, icon, title, text, buttons, {}, details, {}, -1});
        // Plain messages and errors need no script: they are only recorded.
        if (buttons == QMessageBox::Ok && (answers.empty() || !std::holds_alternative<QMessageBox::StandardButton>(answers.front())))
            return QMessageBox::Ok;
        // Any other button set, or an Ok-only message while a button is at the front of the queue,
        // consumes that button; so a queued Ok is taken by the next Ok message and is not left for
        // a later prompt.
        return std::get<QMessageBox::StandardButton>(next());
    }

    int choose(QWidget *, Icon icon, const QString &title, const QString &text, const QString &details,
               const QStringList &choices, int defaultChoice) override
    {
        asked.push_back({Asked::Message, icon, title, text, {}, {}, details, choices, defaultChoice});
        return std::get<int>(next());
    }

    QString runFileDialog(QFileDialog &dialog) override
    {
        // The proposed name; a dialog with none selects only its folder.
        const QString selected = dialog.selectedFiles().value(0);
        // A dialog proposing a folder rather than a file records an empty text.
        asked.push_back({Asked::FileDialog, Icon::None, dialog.windowTitle(), QFileInfo(selected).isDir() ? QString() : selected, {},
                         dialog.objectName(), {}, {}, -1});
        return std::get<QString>(next());
    }

    int execDialog(QDialog &dialog) override
    {
        asked.push_back({Asked::Dialog, Icon::None, dialog.windowTitle(), {}, {}, dialog.objectName(), {}, {}, -1});
        return std::get<DialogScript>(next())(dialog);
    }

    std::vector<Asked> messages() const
    {
        std::vector<Asked> out;
        for (const auto &a : asked)
            if (a.kind == Asked::Message) out.push_back(a);
        return out;
    }

    std::deque<Answer> answers;
    std::vector<Asked> asked;

private:
    Answer next()
    {
        if (answers.empty()) throw std::logic_error("the program asked more than the test scripted");
        Answer a = std::move(answers.front());
        answers.pop_front();
        return a;
    }
};

} // namespace zem::test
