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

// The one wrapper around every command handler and grid event: an error stops the
// command and is shown; none crosses the event loop. Returns false when one was caught.
template <typename Handler>
bool guarded(Prompter &prompter, QWidget *parent, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const ZemError &error) {
        showError(prompter, parent, error.message());
    } catch (const std::bad_alloc &) {
        showError(prompter, parent, QStringLiteral("Not enough memory to complete the operation."));
    } catch (const std::exception &error) {
        showError(prompter, parent, QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace zem
