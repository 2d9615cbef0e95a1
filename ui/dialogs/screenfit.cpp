#include "screenfit.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace zem {

namespace {

// The height the window manager adds above and below a window: read off the parent window
// when it has been shown, else the style's title bar with a border.
int decorationHeight(const QDialog &dialog)
{
    if (const QWidget *parent = dialog.parentWidget()) {
        const QWidget *window = parent->window();
        const int seen = window->frameGeometry().height() - window->geometry().height();
        if (window->isVisible() && seen > 0) return seen;
    }
    return dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * dialog.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

// Moves up by loss every sibling of child that lies below it, and takes loss off child.
void takeHeight(QWidget *child, int loss)
{
    const int bottom = child->y() + child->height();
    for (QObject *object : child->parentWidget()->children()) {
        auto *sibling = qobject_cast<QWidget *>(object);
        if (sibling && sibling != child && !sibling->isWindow() && sibling->y() >= bottom) sibling->move(sibling->x(), sibling->y() - loss);
    }
    child->resize(child->width(), child->height() - loss);
}

// The show event comes before a dialog places itself, so it is placed at its new size.
class ShowWatch : public QObject
{
public:
    ShowWatch(QWidget &widget, std::function<void()> act) : QObject(&widget), widget_(widget), act_(std::move(act)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &widget_ && event->type() == QEvent::Show && !event->spontaneous()) act_();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &widget_;
    std::function<void()> act_;
};

void fit(QDialog &dialog, QWidget *giving, int keepHeight)
{
    const QScreen *screen = dialog.screen();
    if (!screen) return;
    const int overflow = dialog.height() + decorationHeight(dialog) - screen->availableGeometry().height();
    const int loss = std::min(overflow, giving->height() - keepHeight);
    if (loss <= 0) return;
    for (QWidget *widget = giving; widget != &dialog; widget = widget->parentWidget()) takeHeight(widget, loss);
    dialog.setFixedHeight(dialog.height() - loss);
}

} // namespace

void whenShown(QWidget &widget, std::function<void()> act)
{
    widget.installEventFilter(new ShowWatch(widget, std::move(act)));
}

void fitDialogToScreen(QDialog &dialog, QWidget *giving, int keepHeight)
{
    whenShown(dialog, [&dialog, giving, keepHeight] { fit(dialog, giving, keepHeight); });
}

} // namespace zem
