#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>

#include <functional>

namespace zem {

// A progress window for a long job (open, save, sort, export, import, restructure): it
// appears only when the job takes more than half a second, and closes when this object
// goes, on every path.
class TaskProgress
{
public:
    // cancellable: the window has a Cancel button, canceled() tells when it was pressed,
    // and the next report after it throws TaskCancelled.
    TaskProgress(QWidget *parent, const char *objectName, const QString &label, bool cancellable = false);
    ~TaskProgress() { dialog_.reset(); }
    TaskProgress(const TaskProgress &) = delete;
    TaskProgress &operator=(const TaskProgress &) = delete;

    // The callback the job reports to: done of total.
    std::function<void(qint64, qint64)> reporter();
    bool canceled() const;

    // Tests cancel a job by its window's object name, without a window to click.
    static void setCancelForTesting(std::function<bool(const QString &objectName)> cancel);

private:
    QProgressDialog dialog_;
    bool cancellable_;
    QElapsedTimer sincePaint_;
};

} // namespace zem
