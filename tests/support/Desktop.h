#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace krx::test {

// The display a window test runs on when it is a desktop: the xcb platform on a server with a
// window manager (openbox; tests/support/openbox-session.sh starts one), the keyboard typed
// with xdotool as a user types, and the window manager's own view of the windows. Every call
// ends within a few seconds.
namespace desktop {

// The xcb platform with a window manager running: activation, stacking and focus are real.
bool isAvailable();
// Why not, for a skip message.
QString unavailableReason();

// Key names as xdotool takes them ("Escape", "Return", "alt+F4", "shift+F12").
bool pressKeys(const QStringList &keys);
bool typeText(const QString &text);

// The visible windows whose title matches the regular expression, as xdotool searches them.
QList<quintptr> windowsNamed(const QString &pattern);
// Gives the keyboard to the window and waits until the window manager has done so.
bool activate(quintptr window);
// The title the window manager shows for the window (its _NET_WM_NAME).
QString windowName(quintptr window);
// The window that has the keyboard, as the window manager sees it.
quintptr activeWindow();
// The managed windows from the bottom to the top.
QList<quintptr> stackingOrder();

// Saves a picture of the whole screen as NAME.png in the folder KRX_SCREENSHOTS names, when
// it names one; a person looks at it, the test does not.
void screenshot(const QString &name);

} // namespace desktop
} // namespace krx::test
