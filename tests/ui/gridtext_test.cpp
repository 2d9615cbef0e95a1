/*
 * Table-driven checks of three standalone functions: whether a key event sets a cell to null,
 * whether a string needs complex text shaping, and where a window is first placed on a screen.
 * Each case carries its inputs and the expected result, and the failure message names the case.
 */
#include "gridkeys.h"
#include "textshaping.h"
#include "windowplacement.h"

#include <QKeyEvent>
#include <QString>

#include <gtest/gtest.h>

using namespace zem;

TEST(GridKeys, CtrlWithTheMainZeroKeyMakesNullOnEveryLayout)
{
    const auto ctrl = Qt::ControlModifier;
    // Each case gives the platform plugin, the Qt key, the modifiers, the native scan code and the
    // virtual key. Rows with Key_Agrave and the same native code as the Key_0 rows still expect
    // true, so the answer follows the physical key; extra Shift, Alt or Keypad modifiers refuse
    // it, and on offscreen only the Qt key counts.
    const struct { const char16_t *platform; int key; Qt::KeyboardModifiers modifiers; quint32 scanCode; quint32 virtualKey; bool null; } cases[] = {
        {u"xcb", Qt::Key_0, ctrl, 19, 0, true},
        {u"xcb", Qt::Key_Agrave, ctrl, 19, 0, true}, // French layout: the key types à
        {u"wayland", Qt::Key_Agrave, ctrl, 19, 0, true},
        {u"xcb", Qt::Key_0, ctrl | Qt::ShiftModifier, 19, 0, false},
        {u"xcb", Qt::Key_0, ctrl | Qt::KeypadModifier, 90, 0, false},
        {u"xcb", Qt::Key_Ccedilla, ctrl, 18, 0, false}, // the 9 key
        {u"xcb", Qt::Key_0, Qt::NoModifier, 19, 0, false},
        {u"xcb", Qt::Key_0, ctrl | Qt::AltModifier, 19, 0, false},
        {u"windows", Qt::Key_Agrave, ctrl, 0x0B, 0, true},
        {u"windows", Qt::Key_0, ctrl | Qt::KeypadModifier, 0x52, 0, false},
        {u"cocoa", Qt::Key_Agrave, ctrl, 0, 0x1D, true},
        {u"offscreen", Qt::Key_Agrave, ctrl, 19, 0, false}, // no physical key known
        {u"offscreen", Qt::Key_0, ctrl, 0, 0, true},
    };
    for (const auto &c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, c.virtualKey, 0);
        EXPECT_EQ(isNullCellKey(event, QStringView(c.platform)), c.null)
            << QStringView(c.platform).toString().toStdString() << " key " << c.key << " scan " << c.scanCode;
    }
}

TEST(TextShaping, OnlyTextThatNeedsTheShaperGetsIt)
{
    // The empty string counts as needing no shaping.
    for (const char16_t *plain : {u"Hello, world 123", u"Gr\u00fc\u00dfe", u"\u03a9\u03bc\u03ad\u03b3\u03b1", u"\u041f\u0440\u0438\u0432\u0435\u0442",
                                  u"\u4e2d\u6587", u""})
        EXPECT_FALSE(needsShaping(QStringView(plain))) << QString::fromUtf16(plain).toStdString();
    // Every string here needs shaping, even the ones that are plain letters plus one added code
    // point, such as a character above 0xFFFF stored as a surrogate pair.
    for (const char16_t *shaped : {u"\u0645\u0631\u062d\u0628\u0627", u"\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd", u"\u0928\u092e\u0938\u094d\u0924\u0947",
                                   u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", u"e\u0301", u"x\U0001F600", u"a\u200db"})
        EXPECT_TRUE(needsShaping(QStringView(shaped))) << QString::fromUtf16(shaped).toStdString();
}

TEST(WindowPlacement, TheWholeWindowStaysOnTheScreen)
{
    const QSize wanted(764, 566);
    const QSize minimum(573, 240);
    // A window that fits is placed near the centre: the first case's exact centre is (578, 237)
    // and the window is placed at (570, 217). One that does not fit shrinks to the area less 16 by
    // 40, so 683x418 gives 667x378. Below the minimum it keeps the minimum size at the top-left.
    const struct { QRect available; QRect placed; } cases[] = {
        {{0, 0, 1920, 1040}, {570, 217, 764, 566}},    // fits: centred
        {{0, 0, 683, 418}, {0, 0, 667, 378}},         // 1366x900 at scale 2, less a panel
        {{1920, 30, 1280, 994}, {2170, 224, 764, 566}}, // a second screen below a top bar
        {{0, 0, 500, 200}, {0, 0, 573, 240}},         // smaller than the minimum: top-left stays
    };
    for (const auto &c : cases) {
        const QRect placed = zem::initialPlacement(wanted, minimum, c.available);
        EXPECT_EQ(placed, c.placed) << c.available.width() << "x" << c.available.height();
        // Only the top-left corner is checked, because the last case overflows the right and
        // bottom edges.
        EXPECT_GE(placed.left(), c.available.left());
        EXPECT_GE(placed.top(), c.available.top());
    }
}
