#pragma once

#include <QProgressDialog>

#include <functional>

namespace zem {

// A progress window for a long file job (open, export): it appears only when the job takes
// more than half a second, and closes when this object goes, on every path.
class TaskProgress
{
public:
    TaskProgress(QWidget *parent, const char *objectName, const QString &label);
    ~TaskProgress() { dialog_.reset(); }
    TaskProgress(const TaskProgress &) = delete;
    TaskProgress &operator=(const TaskProgress &) = delete;

    // The callback the job reports to: done of total.
    std::function<void(qint64, qint64)> reporter();

private:
    QProgressDialog dialog_;
};

} // namespace zem
