#include "taskprogress.h"

#include "zemerror.h"

namespace zem {

namespace {

constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 500;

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
