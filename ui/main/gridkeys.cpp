#include "gridkeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace zem {

namespace {

// Where the main keyboard's 0 key sits, by platform: X11 and Wayland key codes are evdev
// codes plus 8, Windows gives the set-1 scan code, macOS the virtual key kVK_ANSI_0.
bool isMainZeroKeyPosition(const QKeyEvent &event, QStringView platformName)
{
    if (platformName == u"xcb" || platformName == u"wayland") return event.nativeScanCode() == 19;
    if (platformName == u"windows") return event.nativeScanCode() == 0x0B;
    if (platformName == u"cocoa") return event.nativeVirtualKey() == 0x1D;
    return false;
}

} // namespace

bool isNullCellKey(const QKeyEvent &event, QStringView platformName)
{
    // Exactly Ctrl: the keypad's 0 carries the keypad flag, Ctrl+Shift+0 carries Shift.
    if (event.modifiers() != Qt::ControlModifier) return false;
    return event.key() == Qt::Key_0 || isMainZeroKeyPosition(event, platformName);
}

bool isNullCellKey(const QKeyEvent &event) { return isNullCellKey(event, QGuiApplication::platformName()); }

bool isRecordKey(const QKeyEvent &event)
{
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert: return modifiers == Qt::NoModifier;
    case Qt::Key_Delete: return modifiers == Qt::ControlModifier;
    default: return false;
    }
}

} // namespace zem
