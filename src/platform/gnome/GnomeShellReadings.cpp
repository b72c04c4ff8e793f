#include "platform/gnome/GnomeShellReadings.h"

#include <QDBusArgument>
#include <QVariantMap>

#include <algorithm>

namespace quadrel {

namespace {

/// The variants of an a{sv} arrive unwrapped; a missing or mistyped value is the default.
template <typename T>
T valueOf(const QVariantMap& map, const char* key, T fallback = {}) {
    const QVariant value = map.value(QLatin1String(key));
    return value.canConvert<T>() ? value.value<T>() : fallback;
}

QVariantMap mapOf(const QVariant& value) {
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

} // namespace

WindowState GnomeWindow::state() const {
    WindowState state;
    state.maximizedHorizontally = maximizedHorizontally;
    state.maximizedVertically = maximizedVertically;
    state.fullScreen = fullScreen;
    return state;
}

std::optional<GnomeWindow> readGnomeWindow(const QVariant& description) {
    const QVariantMap map = mapOf(description);
    GnomeWindow window;
    window.id = valueOf<qulonglong>(map, "id");
    const int width = valueOf<int>(map, "width");
    const int height = valueOf<int>(map, "height");
    if (window.id == 0 || !map.contains(QLatin1String("x")) || width <= 0 || height <= 0)
        return std::nullopt;
    window.frame = {double(valueOf<int>(map, "x")), double(valueOf<int>(map, "y")), double(width),
                    double(height)};
    // The extension cuts them; cut again, it is another program's text.
    window.title = valueOf<QString>(map, "title").left(maximumTitleLength);
    window.applicationId = valueOf<QString>(map, "application").left(256);
    window.processIdentifier = std::max(0, valueOf<int>(map, "pid"));
    window.minimized = valueOf<bool>(map, "minimized");
    window.maximizedHorizontally = valueOf<bool>(map, "maximizedHorizontally");
    window.maximizedVertically = valueOf<bool>(map, "maximizedVertically");
    window.fullScreen = valueOf<bool>(map, "fullscreen");
    window.onCurrentWorkspace = valueOf<bool>(map, "onCurrentWorkspace", true);
    window.skipsTaskbar = valueOf<bool>(map, "skipTaskbar");
    window.canMove = valueOf<bool>(map, "canMove", true);
    window.canResize = valueOf<bool>(map, "canResize", true);
    window.focused = valueOf<bool>(map, "focused");
    window.shown = valueOf<bool>(map, "shown", true);
    if (const uint xWindow = valueOf<uint>(map, "xWindow"))
        window.xWindow = xWindow;
    window.extraWidth = valueOf<int>(map, "extraWidth");
    window.extraHeight = valueOf<int>(map, "extraHeight");
    return window;
}

std::optional<GnomeWindowList> readGnomeWindowList(const QVariantList& arguments) {
    if (arguments.size() != 3 || !arguments[0].canConvert<QDBusArgument>())
        return std::nullopt;
    GnomeWindowList list;
    const QDBusArgument windows = arguments[0].value<QDBusArgument>();
    windows.beginArray();
    for (qsizetype read = 0; !windows.atEnd() && read < maximumGnomeWindows; ++read) {
        QVariantMap map;
        windows >> map;
        if (auto window = readGnomeWindow(map))
            list.windows.append(std::move(*window));
    }
    // The rest is not read.
    windows.endArray();
    if (const qulonglong focus = arguments[2].toULongLong())
        list.focused = focus;
    return list;
}

QList<GnomeMonitor> readGnomeMonitors(const QVariantList& arguments) {
    QList<GnomeMonitor> monitors;
    if (arguments.size() != 3 || !arguments[0].canConvert<QDBusArgument>())
        return monitors;
    const int primary = arguments[1].toInt();
    const int current = arguments[2].toInt();
    const QDBusArgument list = arguments[0].value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        int v[8];
        list.beginStructure();
        for (int& value : v)
            list >> value;
        list.endStructure();
        const int index = int(monitors.size());
        monitors.append({{double(v[0]), double(v[1]), double(v[2]), double(v[3])},
                         {double(v[4]), double(v[5]), double(v[6]), double(v[7])},
                         index == primary,
                         index == current});
    }
    list.endArray();
    return monitors;
}

QList<ScreenGeometry> screenGeometries(const QList<GnomeMonitor>& monitors) {
    QList<ScreenGeometry> screens;
    for (const GnomeMonitor& monitor : monitors)
        if (monitor.primary)
            screens.append({monitor.frame, monitor.workArea});
    for (const GnomeMonitor& monitor : monitors)
        if (!monitor.primary)
            screens.append({monitor.frame, monitor.workArea});
    return screens;
}

std::optional<Rect> readGnomeRect(const QVariant& argument) {
    if (!argument.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument structure = argument.value<QDBusArgument>();
    int v[4];
    structure.beginStructure();
    for (int& value : v)
        structure >> value;
    structure.endStructure();
    return Rect{double(v[0]), double(v[1]), double(v[2]), double(v[3])};
}

} // namespace quadrel
