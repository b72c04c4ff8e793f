/*
 * Reads the JSON that Quadrel's KWin script answers with into typed windows, outputs and screens.
 * The public parsers rest on a few small readers that check type, count and range, so a malformed
 * value becomes none or a default and never reaches the callers raw. A window or output whose
 * required parts fail is left out while the rest of the answer still counts. Nothing here keeps
 * state between calls. The order of the results carries meaning: windows come topmost first and
 * the active output leads its list.
 */
#include "platform/kwin/KWinWindows.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace quadrel {

namespace {

/// Coordinates and sizes beyond this are not a desktop's.
constexpr double largestCoordinate = 1'000'000;
constexpr qsizetype mostWindows = 1000;
constexpr qsizetype mostOutputs = 64;
constexpr qsizetype longestName = 256;

// A missing key, a null or a number sent as text is none here, not 0, so callers can tell a bad
// value from a real zero. The bound also keeps the later casts to int within range.
std::optional<double> number(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double n = value.toDouble();
    if (!std::isfinite(n) || std::abs(n) > largestCoordinate)
        return std::nullopt;
    return n;
}

QString text(const QJsonObject& object, const char* key, qsizetype longest) {
    return object.value(QLatin1String(key)).toString().left(longest);
}

bool flag(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toBool();
}

std::optional<QSizeF> size(const QJsonValue& value) {
    const QJsonArray array = value.toArray();
    if (array.size() != 2)
        return std::nullopt;
    const auto width = number(array[0]);
    const auto height = number(array[1]);
    if (!width || !height)
        return std::nullopt;
    return QSizeF(*width, *height);
}

WindowKind kindNamed(const QString& kind) {
    if (kind == QLatin1String("dialog"))
        return WindowKind::dialog;
    if (kind == QLatin1String("utility"))
        return WindowKind::utility;
    if (kind == QLatin1String("normal"))
        return WindowKind::normal;
    // An unknown or missing kind ends up here rather than as a normal window.
    return WindowKind::desktopPart;
}

/// Outer sizes step by the client's increments from any size it has now.
SizeConstraints constraintsOf(const QJsonObject& object, const Rect& frame) {
    SizeConstraints constraints;
    // With an increment of [10, 20] and a frame of 805 by 610, the base becomes 5 by 10, so widths
    // run 5, 15 … 805 and heights 10, 30 … 610. A step of 1 or less means no stepping on that
    // axis, and its increment and base stay 0.
    const QSizeF step = size(object.value(QLatin1String("increment"))).value_or(QSizeF(1, 1));
    const double stepWidth = step.width() > 1 ? step.width() : 0;
    const double stepHeight = step.height() > 1 ? step.height() : 0;
    if (stepWidth > 0 || stepHeight > 0) {
        constraints.increment = {stepWidth, stepHeight};
        constraints.base = {stepWidth > 0 ? std::fmod(frame.width, stepWidth) : 0,
                            stepHeight > 0 ? std::fmod(frame.height, stepHeight) : 0};
    }
    return constraints;
}

} // namespace

// Pads with zeros to the fixed length parseKWinWindowKey insists on: 255 gives "00000000000000ff".
QString kwinWindowKey(WindowId id) {
    return QStringLiteral("%1").arg(id, 16, 16, QLatin1Char('0'));
}

std::optional<WindowId> parseKWinWindowKey(const QString& key) {
    if (key.size() != 16)
        return std::nullopt;
    bool ok = false;
    const WindowId id = key.toULongLong(&ok, 16);
    // Zero is refused because it is what a KWinWindow holds before it has an id.
    if (!ok || id == 0)
        return std::nullopt;
    return id;
}

std::optional<Rect> parseKWinRect(const QJsonValue& value) {
    const QJsonArray array = value.toArray();
    if (array.size() != 4)
        return std::nullopt;
    double parts[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = number(array[i]);
        if (!n)
            return std::nullopt;
        parts[i] = *n;
    }
    // Only sizes must not be negative; a position may be, as for an output left of the origin. A
    // size of zero passes.
    if (parts[2] < 0 || parts[3] < 0)
        return std::nullopt;
    return Rect{parts[0], parts[1], parts[2], parts[3]};
}

std::optional<KWinWindow> parseKWinWindow(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const auto id = parseKWinWindowKey(object.value(QLatin1String("id")).toString());
    const auto frame = parseKWinRect(object.value(QLatin1String("frame")));
    // Just the id and the frame are required. Every other field falls back to an empty, false or
    // zero value when it is absent or of the wrong type.
    if (!id || !frame)
        return std::nullopt;
    KWinWindow window;
    window.id = *id;
    window.uuid = text(object, "uuid", 40);
    const auto pid = number(object.value(QLatin1String("pid")));
    window.processIdentifier = pid && *pid > 0 ? std::int32_t(*pid) : 0;
    window.title = text(object, "title", maximumTitleLength);
    window.desktopFileName = text(object, "desktopFile", longestName);
    window.resourceClass = text(object, "resourceClass", longestName);
    window.resourceName = text(object, "resourceName", longestName);
    window.kind = kindNamed(object.value(QLatin1String("kind")).toString());
    window.skipsTaskbar = flag(object, "skipTaskbar");
    window.minimized = flag(object, "minimized");
    window.fullScreen = flag(object, "fullScreen");
    window.shaded = flag(object, "shaded");
    // An absent or empty object leaves the states unset, which is not the same as "not maximized".
    const QJsonObject maximized = object.value(QLatin1String("maximized")).toObject();
    if (!maximized.isEmpty())
        window.maximized = std::pair(flag(maximized, "vertical"), flag(maximized, "horizontal"));
    window.onCurrentDesktop = flag(object, "current");
    window.frame = *frame;
    window.constraints = constraintsOf(object, *frame);
    window.stacking = int(number(object.value(QLatin1String("stacking"))).value_or(0));
    window.moveable = flag(object, "moveable");
    window.resizeable = flag(object, "resizeable");
    window.active = flag(object, "active");
    return window;
}

std::optional<KWinDesktop> parseKWinDesktop(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    if (!object.value(QLatin1String("windows")).isArray())
        return std::nullopt;
    KWinDesktop desktop;
    for (const QJsonValue& entry : object.value(QLatin1String("windows")).toArray()) {
        // Counts the windows accepted so far, so entries that fail to parse use up no room. The
        // cut follows the script's order, since sorting comes later.
        if (desktop.windows.size() >= mostWindows)
            break;
        if (auto window = parseKWinWindow(entry))
            desktop.windows.append(std::move(*window));
    }
    // Stable, so windows with equal stacking, such as those that gave none and count as 0, keep
    // the script's order.
    std::stable_sort(
        desktop.windows.begin(), desktop.windows.end(),
        [](const KWinWindow& a, const KWinWindow& b) { return a.stacking > b.stacking; });
    // An active window that is missing or unreadable leaves this none; the list of windows is
    // still good.
    desktop.active = parseKWinWindowKey(object.value(QLatin1String("active")).toString());
    return desktop;
}

QList<KWinOutput> parseKWinOutputs(const QJsonValue& value) {
    QList<KWinOutput> outputs;
    for (const QJsonValue& entry : value.toObject().value(QLatin1String("outputs")).toArray()) {
        if (outputs.size() >= mostOutputs)
            break;
        const QJsonObject object = entry.toObject();
        const auto frame = parseKWinRect(object.value(QLatin1String("frame")));
        const auto usable = parseKWinRect(object.value(QLatin1String("usable")));
        // The usable area only has to parse and may be empty, but an output under 1 unit wide or
        // high is dropped.
        if (!frame || !usable || frame->width < 1 || frame->height < 1)
            continue;
        KWinOutput output{text(object, "name", 64), *frame, *usable, flag(object, "active")};
        if (output.active)
            outputs.prepend(output);
        else
            outputs.append(output);
    }
    return outputs;
}

QList<ScreenGeometry> screenGeometries(const QList<KWinOutput>& outputs) {
    QList<ScreenGeometry> screens;
    // Keeps the order, so the active output's screen stays first.
    for (const KWinOutput& output : outputs)
        screens.append({output.frame, output.usable});
    return screens;
}

} // namespace quadrel
