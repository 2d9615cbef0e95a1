/*
 * Builds the find box as a child of the grid and turns its buttons and keys into findRequested,
 * replaceRequested and replaceAllRequested; the box searches nothing itself. The caller reads the
 * settings back through text(), matchCase(), wholeCell(), regex(), scope() and replacement(), and
 * reports results through setNote(). place() sizes the box and pins it near the grid's top right
 * corner. It runs on open, whenever the note changes while the box is shown, and on each grid
 * resize caught by the event filter set up in the constructor. Any edit of the search settings
 * clears the note, so a result never stays beside settings it does not describe.
 */
#include "findbar.h"

#include "barbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace zem {

// The grid is the parent, so the box floats over the grid's cells and is positioned by setGeometry
// in place().
FindBar::FindBar(QWidget *grid) : QFrame(grid)
{
    setObjectName(QStringLiteral("FindBar"));
    setFrameShape(QFrame::StyledPanel);
    // The box lies over the cells; filling its background keeps them from showing through.
    setAutoFillBackground(true);
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(4, 2, 4, 2);
    lines->setSpacing(2);
    auto *layout = new QHBoxLayout;
    layout->setSpacing(4);
    lines->addLayout(layout);
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setPlaceholderText(QStringLiteral("Find"));
    edFind->setAccessibleName(QStringLiteral("Find"));
    edFind->setClearButtonEnabled(true);
    // About 22 average characters wide at least, so the text stays usable when place() narrows the
    // box to a small grid.
    edFind->setMinimumWidth(fontMetrics().averageCharWidth() * 22);
    cbMatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    cbMatchCase->setObjectName(QStringLiteral("cbMatchCase"));
    cbWholeCell = new QCheckBox(QStringLiteral("Whole cell"), this);
    cbWholeCell->setObjectName(QStringLiteral("cbWholeCell"));
    cbRegex = new QCheckBox(QStringLiteral("Regular expression"), this);
    cbRegex->setObjectName(QStringLiteral("cbRegex"));
    cbRegex->setToolTip(QStringLiteral("In the replacement \\1 stands for what the first group in parentheses matched"));
    cbFindScope = new QComboBox(this);
    cbFindScope->setObjectName(QStringLiteral("cbFindScope"));
    cbFindScope->addItems({QStringLiteral("Whole table"), QStringLiteral("Selection"), QStringLiteral("This column")});
    cbFindScope->setAccessibleName(QStringLiteral("Search in"));
    btFindPrevious = barButton(this, "btFindPrevious", QStringLiteral("\u25B2"), QStringLiteral("Find previous (Shift+F3)"));
    btFindNext = barButton(this, "btFindNext", QStringLiteral("\u25BC"), QStringLiteral("Find next (F3)"));
    btFindClose = barButton(this, "btFindClose", QStringLiteral("\u2715"), QStringLiteral("Close (Esc)"));
    lFindNote = new QLabel(this);
    lFindNote->setTextFormat(Qt::PlainText); // it may quote the file's or the user's text
    lFindNote->setObjectName(QStringLiteral("lFindNote"));
    // The list's order is the left-to-right order of the first line.
    for (QWidget *w : std::initializer_list<QWidget *>{edFind, btFindPrevious, btFindNext, cbMatchCase, cbWholeCell, cbRegex, cbFindScope,
                                                       lFindNote, btFindClose})
        layout->addWidget(w);
    // The replacement controls share one widget, so open() can show or hide the whole second line
    // with a single call.
    replaceLine_ = new QWidget(this);
    auto *replaceLayout = new QHBoxLayout(replaceLine_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->setSpacing(4);
    edReplace = new QLineEdit(replaceLine_);
    edReplace->setObjectName(QStringLiteral("edReplace"));
    edReplace->setPlaceholderText(QStringLiteral("Replace with"));
    edReplace->setAccessibleName(QStringLiteral("Replace with"));
    edReplace->setMinimumWidth(edFind->minimumWidth());
    btReplace = barButton(replaceLine_, "btReplace", QStringLiteral("Replace"), QStringLiteral("Replace this match and find the next"));
    btReplaceAll = barButton(replaceLine_, "btReplaceAll", QStringLiteral("Replace all"), QStringLiteral("Replace every match"));
    // These buttons carry words, and with auto-raise off they keep their button frame at all
    // times.
    for (QToolButton *b : {btReplace, btReplaceAll}) b->setAutoRaise(false);
    replaceLayout->addWidget(edReplace);
    replaceLayout->addWidget(btReplace);
    replaceLayout->addWidget(btReplaceAll);
    replaceLayout->addStretch();
    lines->addWidget(replaceLine_);
    replaceLine_->hide();
    connect(btReplace, &QToolButton::clicked, this, &FindBar::replaceRequested);
    connect(btReplaceAll, &QToolButton::clicked, this, &FindBar::replaceAllRequested);
    connect(btFindNext, &QToolButton::clicked, this, [this] { emit findRequested(true); });
    connect(btFindPrevious, &QToolButton::clicked, this, [this] { emit findRequested(false); });
    connect(btFindClose, &QToolButton::clicked, this, &FindBar::close);
    // textEdited fires only on the user's typing, not on setText, so text set by the program
    // leaves the note alone.
    connect(edFind, &QLineEdit::textEdited, this, [this] { setNote({}); });
    for (QCheckBox *box : {cbMatchCase, cbWholeCell, cbRegex}) connect(box, &QCheckBox::toggled, this, [this] { setNote({}); });
    connect(cbFindScope, &QComboBox::currentIndexChanged, this, [this] { setNote({}); });
    // The filter only watches the grid's resizes; see eventFilter.
    grid->installEventFilter(this);
    // Starts hidden; open() is the only place in this file that shows it.
    hide();
}

void FindBar::open(bool replacing)
{
    // Set before place(), so the measured height includes the second line only when replacing.
    replaceLine_->setVisible(replacing);
    show();
    // Stacks the box above the grid's other children, such as its viewport and scroll bars.
    raise();
    place();
    edFind->setFocus(Qt::ShortcutFocusReason);
    // Selected, so typing replaces the last search instead of extending it.
    edFind->selectAll();
}

void FindBar::close()
{
    // Closing a hidden box does nothing and emits no closed().
    if (!isVisible()) return;
    // Hiding the focused box would hand the focus on as a Tab does, and the grid answers a
    // Tab by moving its cursor: the focus goes back to the grid first.
    if (isAncestorOf(QApplication::focusWidget())) parentWidget()->setFocus(Qt::OtherFocusReason);
    hide();
    emit closed();
}

QString FindBar::text() const { return edFind->text(); }
bool FindBar::matchCase() const { return cbMatchCase->isChecked(); }
bool FindBar::wholeCell() const { return cbWholeCell->isChecked(); }
bool FindBar::regex() const { return cbRegex->isChecked(); }
// False while the box is hidden, even if the replacement line was left showing by the last
// open(true).
bool FindBar::replacing() const { return isVisible() && replaceLine_->isVisible(); }
QString FindBar::replacement() const { return edReplace->text(); }
// currentIndex() is -1 when nothing is chosen; that is clamped to 0, WholeTable. The items were
// added in the enum's order.
FindBar::Scope FindBar::scope() const { return static_cast<Scope>(std::max(0, cbFindScope->currentIndex())); }

void FindBar::setNote(const QString &note)
{
    lFindNote->setText(note);
    // An empty note takes no room in the row.
    lFindNote->setVisible(!note.isEmpty());
    // A hidden box is placed later, when open() runs.
    if (isVisible()) place();
}

void FindBar::place()
{
    QWidget *grid = parentWidget();
    // Lays the box out again first, so the size hint reflects the current note and replacement
    // line.
    adjustSize();
    // Example: a scroll bar extent of 16 and a grid 600 wide give right = 578; a hint 400 wide
    // puts x at 178. On a grid 300 wide the width becomes 292, right is 278, and x is clamped to
    // 2.
    const int width = std::min(sizeHint().width(), grid->width() - 8);
    const int right = grid->width() - (grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6);
    setGeometry(std::max(2, right - width), 2 + grid->fontMetrics().height() + 6, width, sizeHint().height());
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only while shown; a hidden box is placed when it opens.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    // The filter never consumes the event, so the grid still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // Only Shift is tested below; removing the keypad flag keeps keypad Enter the same as Return.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Plain Enter in the replacement replaces. Shift+Enter there finds the previous match
        // instead, as it does anywhere else in the box.
        if (edReplace->hasFocus() && !(modifiers & Qt::ShiftModifier)) emit replaceRequested();
        else emit findRequested(!(modifiers & Qt::ShiftModifier));
        return;
    default: QFrame::keyPressEvent(event);
    }
}

} // namespace zem
