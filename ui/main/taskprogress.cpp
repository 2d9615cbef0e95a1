#include "taskprogress.h"

namespace zem {

namespace {

constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 500;

} // namespace

TaskProgress::TaskProgress(QWidget *parent, const char *objectName, const QString &label, bool cancellable)
    : dialog_(label, cancellable ? QStringLiteral("Cancel") : QString(), 0, kSteps, parent)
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
    };
}

} // namespace zem
