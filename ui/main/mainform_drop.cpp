// Table files dropped on the window open as Open opens them; CSV files are imported.
#include "mainform.h"

#include "inputfile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace zem {

void TMainForm::OpenGivenFile(const QString &fileName)
{
    if (isCsvFileName(fileName)) ImportCsvFile(fileName);
    else OpenTableFile(fileName);
}

namespace {

// The one local table or CSV file a drop carries, or nothing.
QString droppedTableFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    const bool table = QFileInfo(path).suffix().compare(QStringLiteral("zem"), Qt::CaseInsensitive) == 0;
    return table || isCsvFileName(path) ? path : QString();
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
        if (AskSaveFirst()) OpenGivenFile(path);
    });
}

} // namespace zem
