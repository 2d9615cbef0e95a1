// Table files dropped on the window open as Open opens them.
#include "mainform.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace zem {

namespace {

// The one local table file a drop carries, or nothing.
QString droppedTableFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    return QFileInfo(path).suffix().compare(QStringLiteral("zem"), Qt::CaseInsensitive) == 0 ? path : QString();
}

} // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedTableFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
    else event->ignore(); // the usual refusing cursor
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QString path = droppedTableFile(event->mimeData());
    if (path.isEmpty()) return event->ignore();
    event->acceptProposedAction();
    runCommand([this, path] {
        if (AskSaveFirst()) OpenTableFile(path);
    });
}

} // namespace zem
