/*
 * An event filter for item views moves the focus out of the view on Ctrl+Tab or Ctrl+Shift+Tab.
 * The focus goes to the next or previous widget in the window's focus chain that would take Tab
 * focus. install() creates the filter with the view as its parent, so the view owns and deletes
 * it.
 */
#include "focusleave.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace zem {

namespace {

bool takesTabFocus(const QWidget *w, const QWidget *window)
{
    // The widget must take Tab focus, be shown and enabled, and belong to the same top-level
    // window.
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && w->window() == window;
}

// The next (or previous) control in the window's focus chain that Tab would stop at,
// skipping the view's own children (its cell editor, its scroll bars).
QWidget *neighbour(QWidget *view, bool next)
{
    QWidget *window = view->window();
    QWidget *w = view;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // A broken chain, or a full round back to the view, means nothing else can take the focus.
        if (!w || w == view) return nullptr;
        if (view->isAncestorOf(w)) continue;
        // A widget with a focus proxy hands the focus to the proxy, as Tab would.
        QWidget *target = w->focusProxy() ? w->focusProxy() : w;
        if (takesTabFocus(target, window)) return target;
    }
}

} // namespace

void CtrlTabLeaves::install(QAbstractItemView *view)
{
    auto *filter = new CtrlTabLeaves(view);
    view->installEventFilter(filter);
}

bool CtrlTabLeaves::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
        return QObject::eventFilter(watched, event);
    const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    if (QWidget *target = neighbour(static_cast<QWidget *>(watched), next)) target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The key is consumed even when no neighbour exists, so the view never treats Ctrl+Tab as
    // moving between its cells.
    return true;
}

} // namespace zem
