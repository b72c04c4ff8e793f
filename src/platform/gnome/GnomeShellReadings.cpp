/*
 * Turns the arguments of the extension's answers into plain window, monitor and rectangle values.
 * Windows come either as one map of columns or as a map for each window; columns are first turned
 * into one map per window, so that readGnomeWindow checks and reads both forms. A single window
 * without the needed fields is left out of a list, while an answer of the wrong shape gives none
 * at all. Text lengths and the number of windows kept are bounded here, whatever the sender did.
 */
#include "platform/gnome/GnomeShellReadings.h"

#include <QDBusArgument>
#include <QVariantMap>

#include <algorithm>

namespace quadrel {

namespace {

/// The variants of an a{sv} arrive unwrapped; a missing or mistyped value is the default.
template <typename T>
T valueOf(const QVariantMap& map, const char* key, T fallback = {}) {
    // An absent key gives an invalid variant, which converts to nothing, so the fallback covers
    // it. canConvert looks at the type and not at the value: text in "width" passes, and becomes 0
    // if it is no number.
    const QVariant value = map.value(QLatin1String(key));
    return value.canConvert<T>() ? value.value<T>() : fallback;
}

// A map straight from a message is still a QDBusArgument to be unpacked, while one put together by
// readGnomeWindowColumns is a QVariantMap already; both come through here.
QVariantMap mapOf(const QVariant& value) {
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

/// One column (an array of strings or of one basic type): how many values it
/// holds, and the first `maximumGnomeWindows` of them.
struct Column {
    // The full length, which may exceed values.size(): 5000 entries give size 5000 and 4096
    // values, so columns of different lengths are still told apart.
    qsizetype size = 0;
    QVariantList values;
};

/// None when `column` is not such an array.
std::optional<Column> columnOf(const QVariant& column) {
    Column read;
    // Qt hands over an array of strings as a QStringList, not as a QDBusArgument, so it needs a
    // branch of its own.
    if (column.metaType() == QMetaType::fromType<QStringList>()) {
        const QStringList texts = column.toStringList();
        read.size = texts.size();
        for (const QString& text : texts.mid(0, maximumGnomeWindows))
            read.values.append(text);
        return read;
    }
    if (!column.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument array = column.value<QDBusArgument>();
    if (array.currentType() != QDBusArgument::ArrayType)
        return std::nullopt;
    array.beginArray();
    // Counted to the end, kept to the most a desktop holds.
    for (; !array.atEnd(); ++read.size) {
        if (array.currentType() != QDBusArgument::BasicType)
            return std::nullopt;
        // Read even past the maximum, because reading is what moves the argument on to the next
        // element; without it the loop would not end.
        const QVariant value = array.asVariant();
        if (read.size < maximumGnomeWindows)
            read.values.append(value);
    }
    array.endArray();
    return read;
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
    // An x of 0 is a real position, so its presence is asked for instead of its value. For id,
    // width and height 0 is never valid, and there a missing field and a bad one are refused
    // alike.
    if (window.id == 0 || !map.contains(QLatin1String("x")) || width <= 0 || height <= 0)
        return std::nullopt;
    window.frame = {double(valueOf<int>(map, "x")), double(valueOf<int>(map, "y")), double(width),
                    double(height)};
    // The extension cuts them; cut again, it is another program's text.
    window.title = valueOf<QString>(map, "title").left(maximumTitleLength);
    window.applicationId = valueOf<QString>(map, "application").left(256);
    // A negative pid becomes 0, the same as a missing one.
    window.processIdentifier = std::max(0, valueOf<int>(map, "pid"));
    window.minimized = valueOf<bool>(map, "minimized");
    window.maximizedHorizontally = valueOf<bool>(map, "maximizedHorizontally");
    window.maximizedVertically = valueOf<bool>(map, "maximizedVertically");
    window.fullScreen = valueOf<bool>(map, "fullscreen");
    // Fields that default to true keep a window usable when the description does not mention them;
    // the other flags default to false.
    window.onCurrentWorkspace = valueOf<bool>(map, "onCurrentWorkspace", true);
    window.skipsTaskbar = valueOf<bool>(map, "skipTaskbar");
    window.canMove = valueOf<bool>(map, "canMove", true);
    window.canResize = valueOf<bool>(map, "canResize", true);
    window.focused = valueOf<bool>(map, "focused");
    window.shown = valueOf<bool>(map, "shown", true);
    // 0 stands for no X window and leaves the field empty, which constraintsOf takes for a window
    // without X size hints.
    if (const uint xWindow = valueOf<uint>(map, "xWindow"))
        window.xWindow = xWindow;
    window.extraWidth = valueOf<int>(map, "extraWidth");
    window.extraHeight = valueOf<int>(map, "extraHeight");
    return window;
}

std::optional<QList<GnomeWindow>> readGnomeWindowColumns(const QDBusArgument& columns) {
    QVariantMap byField;
    columns >> byField;
    // The ids set the number of windows, and each column is measured against them.
    const std::optional<Column> ids = columnOf(byField.value(QStringLiteral("id")));
    if (!ids)
        return std::nullopt;
    // Each window's fields, read as one window's map is.
    QList<QVariantMap> maps(ids->values.size());
    for (auto field = byField.cbegin(); field != byField.cend(); ++field) {
        const std::optional<Column> column = columnOf(field.value());
        // Equal sizes also mean equally many kept values, so the index into maps below stays in
        // range. One column that is too short or too long refuses the whole answer, since its
        // values could belong to the wrong windows.
        if (!column || column->size != ids->size)
            return std::nullopt;
        for (qsizetype i = 0; i < column->values.size(); ++i)
            maps[i].insert(field.key(), column->values.at(i));
    }
    QList<GnomeWindow> windows;
    for (const QVariantMap& map : std::as_const(maps))
        if (auto window = readGnomeWindow(map))
            windows.append(std::move(*window));
    return windows;
}

std::optional<GnomeWindowList> readGnomeWindowList(const QVariantList& arguments) {
    if (arguments.size() != 3 || !arguments[0].canConvert<QDBusArgument>())
        return std::nullopt;
    GnomeWindowList list;
    const QDBusArgument windows = arguments[0].value<QDBusArgument>();
    // The signature tells the two forms apart: one map is the column form, and anything else is
    // read as an array of maps.
    if (windows.currentSignature() == QLatin1String("a{sv}")) {
        auto read = readGnomeWindowColumns(windows);
        if (!read)
            return std::nullopt;
        list.windows = std::move(*read);
    } else {
        // An extension of interface 1 (loaded before Quadrel was updated)
        // describes each window in a map of its own.
        windows.beginArray();
        for (qsizetype read = 0; !windows.atEnd() && read < maximumGnomeWindows; ++read) {
            QVariantMap map;
            windows >> map;
            if (auto window = readGnomeWindow(map))
                list.windows.append(std::move(*window));
        }
        // The rest is not read.
        windows.endArray();
    }
    // 0, or an argument that is no number, leaves the focus empty.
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
        // Eight integers in order: x, y, width and height of the frame, then the same four of the
        // work area.
        for (int& value : v)
            list >> value;
        list.endStructure();
        // The position this monitor is about to take in the list. With primary 1 and two monitors,
        // the second is marked; an index past the end marks none.
        const int index = int(monitors.size());
        monitors.append({{double(v[0]), double(v[1]), double(v[2]), double(v[3])},
                         {double(v[4]), double(v[5]), double(v[6]), double(v[7])},
                         index == primary,
                         index == current});
    }
    list.endArray();
    return monitors;
}

// Two passes keep the Shell's order among the rest: A, B, C with B primary gives B, A, C. With no
// primary the second pass takes them all in their order.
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
