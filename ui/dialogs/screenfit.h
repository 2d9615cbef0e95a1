#pragma once

class QDialog;
class QWidget;

#include <functional>

namespace zem {

// Runs act each time the widget is about to be shown, after its texts have been set and
// before a dialog places itself.
void whenShown(QWidget &widget, std::function<void()> act);

// A dialog of fixed size that is taller than the screen it opens on (a small screen, a
// large scale factor) gives the difference out of one widget, its list or preview, which
// keeps at least keepHeight; what lies below that widget moves up, so OK and Cancel stay
// on the screen. Checked each time the dialog is shown, before it is placed.
void fitDialogToScreen(QDialog &dialog, QWidget *giving, int keepHeight);

} // namespace zem
