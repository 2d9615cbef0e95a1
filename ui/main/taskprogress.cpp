#include "taskprogress.h"

#include "zemerror.h"

#include <QCoreApplication>
#include <QThread>

namespace zem {

namespace {

constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 500;
constexpr int kPaintEveryMs = 100;

std::function<bool(const QString &)> &cancelForTesting()
{
    static std::function<bool(const QString &)> cancel;
    return cancel;
}

} // namespace

void TaskProgress::setCancelForTesting(std::function<bool(const QString &objectName)> cancel)
{
    cancelForTesting() = std::move(cancel);
}

TaskProgress::TaskProgress(QWidget *parent, const char *objectName, const QString &label, bool cancellable)
    : dialog_(label, cancellable ? QStringLiteral("Cancel") : QString(), 0, kSteps, parent), cancellable_(cancellable)
{
    dialog_.setObjectName(QLatin1String(objectName));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(kShowAfterMs);
    dialog_.setAutoClose(false);
}

std::function<void(qint64, qint64)> TaskProgress::reporter()
{
    return [this](qint64 done, qint64 total) {
        if (total > 0) dialog_.setValue(static_cast<int>(done * kSteps / total));
        // The progress window handles events only when its value moves; between such moves
        // the other windows would go unpainted (a closed question box left on the screen, a
        // black menu). Painting goes on a few times a second; the user's input waits.
        if (QThread::currentThread() == dialog_.thread() && (!sincePaint_.isValid() || sincePaint_.elapsed() >= kPaintEveryMs)) {
            sincePaint_.start();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (canceled()) throw TaskCancelled();
    };
}

bool TaskProgress::canceled() const
{
    if (!cancellable_) return false;
    if (dialog_.wasCanceled()) return true;
    const auto &cancel = cancelForTesting();
    return cancel && cancel(dialog_.objectName());
}

} // namespace zem
