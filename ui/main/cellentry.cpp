#include "cellentry.h"

#include "cellinput.h"
#include "fieldtext.h"
#include "gridkeys.h"
#include "tablemodel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include <limits>

namespace zem {

namespace {

constexpr const char *kKindProperty = "zemCellKind";

// Takes back what typing or pasting put beyond size, from the end of what was put in
// (it ends at the cursor), and says why.
void stopAtSize(QLineEdit *line, const QString &text, int size)
{
    const qsizetype end = line->cursorPosition();
    qsizetype start = std::max<qsizetype>(0, end - (text.size() - size));
    if (start > 0 && start < text.size() && text.at(start - 1).isHighSurrogate() && text.at(start).isLowSurrogate()) --start;
    QString kept = text.left(start) + text.mid(end);
    kept = cutToSize(kept, size); // when what was put in does not end at the cursor
    line->setText(kept);
    line->setModified(true); // setText clears it; the text was typed all the same
    line->setCursorPosition(static_cast<int>(std::min(start, kept.size())));
    QToolTip::showText(line->mapToGlobal(QPoint(0, line->height())), QStringLiteral("at most %1 characters").arg(size), line);
}

} // namespace

void prepareCellEditor(QLineEdit *line, const QModelIndex &index)
{
    line->setProperty(kKindProperty, index.data(TableModel::KindRole));
    // A text of any length opens whole (a line editor cuts at 32767 characters by
    // default); the column's size is kept below, visibly.
    line->setMaxLength(std::numeric_limits<int>::max());
    const int size = index.data(TableModel::MaxLengthRole).toInt();
    if (size <= 0) return;
    QObject::connect(line, &QLineEdit::textEdited, line, [line, size](const QString &text) {
        if (text.size() > size) stopAtSize(line, text, size);
    });
}

QString cellEditorRefusal(const QWidget *editor)
{
    const auto *line = qobject_cast<const QLineEdit *>(editor);
    if (!line || !line->isModified()) return {};
    const QVariant kind = line->property(kKindProperty);
    if (!kind.isValid()) return {};
    const auto type = static_cast<FieldType>(kind.toInt());
    if (readCellInput(type, line->text()).outcome != CellInput::Refused) return {};
    return refusalMessage(type, line->text());
}

bool leavesCellEditor(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return isRecordKey(event);
    }
}

} // namespace zem
