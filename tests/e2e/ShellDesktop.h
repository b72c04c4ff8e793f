#pragma once

#include "split/Rect.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <xcb/xcb.h>

#include <optional>

class QTemporaryDir;

namespace quadrel::test {

/// The one desktop the tests of this program share with the application they
/// build in their own process (a toolkit connects to one display for life):
/// Xvfb with openbox, a fresh home, and a fake `xdg-open` that writes down
/// what it was asked to open. No help page is installed in its data folders.
namespace ShellDesktop {

const QByteArray& display();
QTemporaryDir& home();
/// Starts what the picker tests need on the desktop, once: a tray (trayer)
/// and two applications' windows. False when something did not start.
bool startTrayAndWindows();

/// Runs xdotool on the desktop to its end.
void xdotool(const QStringList& arguments);
/// _NET_ACTIVE_WINDOW, or none.
xcb_window_t activeWindow();
/// Where this program's icon sits in the tray, once it is embedded there.
std::optional<Rect> trayIcon();
/// Returns once the window manager has handled every request sent to it before.
bool syncWithWindowManager();
/// What the fake xdg-open was asked to open, in order.
QList<QUrl> openedUrls();

} // namespace ShellDesktop

} // namespace quadrel::test
