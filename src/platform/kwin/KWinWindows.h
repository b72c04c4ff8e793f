#pragma once

#include "platform/Screens.h"
#include "platform/WindowInfo.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quadrel {

/// A window as Quadrel's KWin script describes it. Everything in it comes
/// from other applications through KWin: sizes are bounded when read.
struct KWinWindow {
    WindowId id = 0;
    /// KWin's own id of the window ("{…}"), for KWin's D-Bus calls.
    QString uuid;
    std::int32_t processIdentifier = 0;
    QString title;
    /// The desktop entry the application names, else its X class.
    QString desktopFileName;
    QString resourceClass;
    QString resourceName;
    WindowKind kind = WindowKind::normal;
    bool skipsTaskbar = false;
    bool minimized = false;
    bool fullScreen = false;
    bool shaded = false;
    /// Maximized vertically and horizontally; none when the script has not
    /// seen a change since it started (KWin is asked then).
    std::optional<std::pair<bool, bool>> maximized;
    bool onCurrentDesktop = true;
    Rect frame;
    SizeConstraints constraints;
    /// Higher is nearer the top.
    int stacking = 0;
    bool moveable = true;
    bool resizeable = true;
    bool active = false;

    friend bool operator==(const KWinWindow&, const KWinWindow&) = default;
};

/// An output with its usable area on the current virtual desktop.
struct KWinOutput {
    QString name;
    Rect frame;
    Rect usable;
    bool active = false;

    friend bool operator==(const KWinOutput&, const KWinOutput&) = default;
};

/// Every window, topmost first, and the active one.
struct KWinDesktop {
    QList<KWinWindow> windows;
    std::optional<WindowId> active;
};

/// The script's name of a window: 16 hex digits.
QString kwinWindowKey(WindowId id);
std::optional<WindowId> parseKWinWindowKey(const QString& key);

/// A rectangle as the script gives it: [x, y, width, height].
std::optional<Rect> parseKWinRect(const QJsonValue& value);
std::optional<KWinWindow> parseKWinWindow(const QJsonValue& value);
/// The answer to "windows"; none when it is not one.
std::optional<KWinDesktop> parseKWinDesktop(const QJsonValue& value);
/// The answer to "outputs", the active one first.
QList<KWinOutput> parseKWinOutputs(const QJsonValue& value);
QList<ScreenGeometry> screenGeometries(const QList<KWinOutput>& outputs);

} // namespace quadrel
