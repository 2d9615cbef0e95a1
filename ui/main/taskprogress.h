#pragma once

#include <QProgressDialog>

#include <functional>

namespace zem {

// A progress window for a long file job (open, export): it appears only when the job takes
// more than half a second, and closes when this object goes, on every path.
class TaskProgress
{
public:
    // cancellable: the window has a Cancel button, and canceled() tells when it was pressed.
    TaskProgress(QWidget *parent, const char *objectName, const QString &label, bool cancellable = false);
    ~TaskProgress() { dialog_.reset(); }
    TaskProgress(const TaskProgress &) = delete;
    TaskProgress &operator=(const TaskProgress &) = delete;

    // The callback the job reports to: done of total.
    std::function<void(qint64, qint64)> reporter();
    bool canceled() const { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
};

} // namespace zem
