#pragma once

#include "prompter.h"
#include "zemerror.h"

#include <QWidget>

#include <exception>
#include <new>
#include <utility>

namespace zem {

// Shows an error the standard way: critical icon, the program's title, the error's text.
inline void showError(Prompter &prompter, QWidget *parent, const QString &text)
{
    prompter.message(parent, Prompter::Icon::Critical, applicationTitle(), text, QMessageBox::Ok);
}

// Runs an action and hands the message of any error it raises to report; no error
// crosses the event loop. Returns false when one was caught, or the user cancelled.
// outOfMemory, when given, tells whether memory ran out, so the caller can take back
// what the action had done.
template <typename Action, typename Report>
bool runReporting(Action &&action, Report &&report, bool *outOfMemory = nullptr)
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const TaskCancelled &) {
        // The user ended it; nothing to report.
    } catch (const ZemError &error) {
        report(error.message());
    } catch (const std::bad_alloc &) {
        if (outOfMemory) *outOfMemory = true;
        report(QStringLiteral("Not enough memory to complete the operation."));
    } catch (const std::exception &error) {
        report(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

// The one wrapper around every command handler and grid event: an error stops the
// command and is shown in the standard error box.
template <typename Handler>
bool guarded(Prompter &prompter, QWidget *parent, Handler &&handler)
{
    return runReporting(std::forward<Handler>(handler),
                        [&](const QString &message) { showError(prompter, parent, message); });
}

} // namespace zem
