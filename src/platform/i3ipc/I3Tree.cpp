/*
 * Turns the compositor's JSON answers into plain window and output lists, without any request of
 * its own. For the tree, a TreeReader walks outputs, workspaces and containers from the front to
 * the back and appends the windows it meets, so the order of the walk is the stacking order of the
 * result. What it learns about a workspace is held in members and stamped on each window below it.
 * Outputs are joined with their visible workspaces by output name. Missing or mistyped fields fall
 * back to defaults rather than failing the read.
 */
#include "platform/i3ipc/I3Tree.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace quadrel {

namespace {

/// Names and titles come from other applications: kept this long at most.
constexpr qsizetype maximumIdentifierLength = 256;
/// Deeper nesting than any layout a person builds.
constexpr int maximumDepth = 128;

// Windows below the workspace of this name are hidden ones: they are listed, but marked as in the
// scratchpad and not as visible.
const QString scratchpadWorkspace = QStringLiteral("__i3_scratch");

Rect rectOf(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    return {object.value(QLatin1String("x")).toDouble(),
            object.value(QLatin1String("y")).toDouble(),
            object.value(QLatin1String("width")).toDouble(),
            object.value(QLatin1String("height")).toDouble()};
}

// 0 stands for a missing, negative or non-integer id.
WindowId idOf(const QJsonObject& node) {
    const qint64 id = node.value(QLatin1String("id")).toInteger(-1);
    return id < 0 ? 0 : WindowId(id);
}

QString bounded(const QJsonValue& value, qsizetype length) {
    return value.toString().left(length);
}

QList<QJsonObject> children(const QJsonObject& node, const char* key) {
    QList<QJsonObject> list;
    for (const QJsonValue& child : node.value(QLatin1String(key)).toArray())
        if (child.isObject())
            list.append(child.toObject());
    return list;
}

/// The children of a container, most recently focused first (its `focus` list).
QList<QJsonObject> byFocus(const QList<QJsonObject>& nodes, const QJsonObject& parent) {
    // Maps a container id to its place in the focus list. With focus [7, 5], id 7 ranks 0 and id 5
    // ranks 1; a child with id 9, which the list leaves out, ranks 2 and goes last.
    QHash<WindowId, qsizetype> rank;
    const QJsonArray focus = parent.value(QLatin1String("focus")).toArray();
    for (qsizetype i = 0; i < focus.size(); ++i)
        rank.insert(WindowId(focus[i].toInteger(-1)), i);
    QList<QJsonObject> sorted = nodes;
    // The sort must be stable: children the focus list does not name share one rank and keep the
    // order of the tree.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QJsonObject& a, const QJsonObject& b) {
        return rank.value(idOf(a), focus.size()) < rank.value(idOf(b), focus.size());
    });
    return sorted;
}

// Walks one tree. The workspace members describe the workspace being read, so readWorkspace() has
// to set them before it goes down into the containers.
class TreeReader {
public:
    explicit TreeReader(I3Flavour flavour)
        : m_flavour(flavour) {}

    I3Layout read(const QJsonObject& root) {
        for (const QJsonObject& output : byFocus(children(root, "nodes"), root))
            readOutput(output);
        // Moves the result out, so a reader serves for a single read.
        return std::move(m_layout);
    }

private:
    void readOutput(const QJsonObject& output) {
        // sway hangs workspaces under the output; i3 under its "content" container.
        for (const QJsonObject& node : byFocus(children(output, "nodes"), output)) {
            const QString type = node.value(QLatin1String("type")).toString();
            if (type == QLatin1String("workspace")) {
                readWorkspace(node, output);
            } else if (type == QLatin1String("con")) {
                // Here the inner container, not the output, is the parent handed on: its focus
                // list is the one that names the workspaces.
                const QList<QJsonObject> workspaces = byFocus(children(node, "nodes"), node);
                for (const QJsonObject& workspace : workspaces)
                    readWorkspace(workspace, node);
            }
            // Dock areas hold bars, not windows to arrange.
        }
    }

    void readWorkspace(const QJsonObject& workspace, const QJsonObject& parent) {
        if (workspace.value(QLatin1String("type")).toString() != QLatin1String("workspace"))
            return;
        m_workspace = bounded(workspace.value(QLatin1String("name")), maximumIdentifierLength);
        m_inScratchpad = m_workspace == scratchpadWorkspace;
        // The first workspace an output's focus list names is the one it shows.
        const QJsonArray focus = parent.value(QLatin1String("focus")).toArray();
        // A first entry that is no integer reads as -1 and marks nothing visible. Without that
        // test it could be cast to an id and compared. The scratchpad is never visible, even if it
        // comes first in the list.
        m_visible = !m_inScratchpad && !focus.isEmpty() && focus[0].toInteger(-1) >= 0 &&
                    WindowId(focus[0].toInteger()) == idOf(workspace);
        // The last floating container is stacked on top.
        QList<QJsonObject> floating = children(workspace, "floating_nodes");
        std::reverse(floating.begin(), floating.end());
        for (const QJsonObject& node : floating)
            readContainer(node, true, 0);
        for (const QJsonObject& node : byFocus(children(workspace, "nodes"), workspace))
            readContainer(node, false, 0);
    }

    void readContainer(const QJsonObject& node, bool floating, int depth) {
        // Bounds the recursion. Containers at depths 0 to 128 are read; a deeper one is left out
        // with all it holds.
        if (depth > maximumDepth)
            return;
        const QList<QJsonObject> nodes = children(node, "nodes");
        const QList<QJsonObject> floatingNodes = children(node, "floating_nodes");
        // Only a container without children can be a window. An empty split ends up here too, and
        // isWindow() keeps it out of the list.
        if (nodes.isEmpty() && floatingNodes.isEmpty()) {
            if (isWindow(node))
                m_layout.windows.append(window(node, floating));
            return;
        }
        // Floating children are stacked with the last on top, so they are read backwards and
        // before the tiled ones.
        QList<QJsonObject> reversed = floatingNodes;
        std::reverse(reversed.begin(), reversed.end());
        for (const QJsonObject& child : reversed)
            readContainer(child, true, depth + 1);
        // Tiled children inherit the flag: both halves of a split inside a floating container are
        // reported as floating.
        for (const QJsonObject& child : byFocus(nodes, node))
            readContainer(child, floating, depth + 1);
    }

    bool isWindow(const QJsonObject& node) const {
        const QString type = node.value(QLatin1String("type")).toString();
        if (type != QLatin1String("con") && type != QLatin1String("floating_con"))
            return false;
        // One sign of a client is enough: an X window number, a Wayland app id or a process id. A
        // null value, as an empty container may carry, passes none of these tests.
        return node.value(QLatin1String("window")).isDouble() ||
               node.value(QLatin1String("app_id")).isString() ||
               node.value(QLatin1String("pid")).toInteger(0) > 0;
    }

    I3Window window(const QJsonObject& node, bool floating) {
        I3Window window;
        window.id = idOf(node);
        const qint64 pid = node.value(QLatin1String("pid")).toInteger(0);
        // A process id outside the 32-bit range becomes 0, the value for unknown, instead of being
        // cut to some other process's number.
        window.processIdentifier = pid > 0 && pid <= INT32_MAX ? std::int32_t(pid) : 0;
        const qint64 xWindow = node.value(QLatin1String("window")).toInteger(0);
        // X window ids have 32 bits. Null, 0 or a larger number leaves xWindow empty, so that
        // nobody looks up a process for it.
        if (xWindow > 0 && xWindow <= UINT32_MAX)
            window.xWindow = std::uint32_t(xWindow);
        window.applicationId =
            bounded(node.value(QLatin1String("app_id")), maximumIdentifierLength);
        // X clients under sway have no app id, so their window class takes its place. It is found
        // in a nested object, which may be missing; the id then stays empty.
        if (window.applicationId.isEmpty())
            window.applicationId =
                bounded(node.value(QLatin1String("window_properties"))[QLatin1String("class")],
                        maximumIdentifierLength);
        window.title = bounded(node.value(QLatin1String("name")), maximumTitleLength);
        window.frame = i3FrameOf(rectOf(node.value(QLatin1String("rect"))),
                                 rectOf(node.value(QLatin1String("deco_rect"))), m_flavour);
        window.floating = floating || node.value(QLatin1String("type")).toString() ==
                                          QLatin1String("floating_con");
        window.focused = node.value(QLatin1String("focused")).toBool();
        window.fullScreen = node.value(QLatin1String("fullscreen_mode")).toInteger(0) != 0;
        window.inScratchpad = m_inScratchpad;
        window.onVisibleWorkspace = m_visible;
        window.workspace = m_workspace;
        // Set for windows only. When the focus is on an empty workspace or on a container with
        // children, the layout names no focused window.
        if (window.focused)
            m_layout.focused = window.id;
        return window;
    }

    I3Flavour m_flavour;
    I3Layout m_layout;
    QString m_workspace;
    bool m_inScratchpad = false;
    bool m_visible = false;
};

} // namespace

// The pointer leads into `windows`: it holds only as long as the layout lives and its list is not
// changed. Null when no window has this id.
const I3Window* I3Layout::window(WindowId id) const {
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [&](const I3Window& window) { return window.id == id; });
    return it == windows.end() ? nullptr : &*it;
}

Rect i3FrameOf(const Rect& rect, const Rect& decoration, I3Flavour flavour) {
    if (flavour == I3Flavour::i3)
        return rect;
    // A title bar 30 high above a rect at y 30 and 570 high gives a frame at y 0 and 600 high.
    // Without a title bar the height is 0 and the rect stays as it is.
    return {rect.x, rect.y - decoration.height, rect.width, rect.height + decoration.height};
}

std::optional<I3Layout> parseI3Tree(const QByteArray& json, I3Flavour flavour) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Broken JSON gives a document that is no object. The type test also turns away a well-formed
    // answer that is not a tree.
    if (!document.isObject() ||
        document.object().value(QLatin1String("type")).toString() != QLatin1String("root"))
        return std::nullopt;
    return TreeReader(flavour).read(document.object());
}

QList<I3Output> parseI3Outputs(const QByteArray& outputsJson, const QByteArray& workspacesJson) {
    // Usable areas by output name. Hidden workspaces are skipped, since only the one on show says
    // what room the bars leave.
    QHash<QString, Rect> usable;
    QString focusedOutput;
    for (const QJsonValue& value : QJsonDocument::fromJson(workspacesJson).array()) {
        const QJsonObject workspace = value.toObject();
        if (!workspace.value(QLatin1String("visible")).toBool())
            continue;
        const QString output = workspace.value(QLatin1String("output")).toString();
        usable.insert(output, rectOf(workspace.value(QLatin1String("rect"))));
        if (workspace.value(QLatin1String("focused")).toBool())
            focusedOutput = output;
    }
    QList<I3Output> outputs;
    for (const QJsonValue& value : QJsonDocument::fromJson(outputsJson).array()) {
        const QJsonObject object = value.toObject();
        if (!object.value(QLatin1String("active")).toBool())
            continue;
        I3Output output;
        output.name = bounded(object.value(QLatin1String("name")), maximumIdentifierLength);
        output.frame = rectOf(object.value(QLatin1String("rect")));
        // An active output with an empty frame has no room for a window and is left out.
        if (output.frame.isEmpty())
            continue;
        // An output without a visible workspace uses its whole frame. Otherwise the workspace is
        // clipped to it: a frame of 1920x1080 at 0,0 with a workspace of 1920x1050 at 0,30 keeps
        // the latter. Should the two not overlap, the next line falls back to the frame.
        const Rect area = usable.value(output.name, output.frame).intersected(output.frame);
        output.usableArea = area.isEmpty() ? output.frame : area;
        output.primary = object.value(QLatin1String("primary")).toBool();
        // The test for an empty name keeps an unnamed output from matching when no workspace has
        // the focus.
        output.focused = !focusedOutput.isEmpty() && output.name == focusedOutput;
        outputs.append(output);
    }
    // Pairs compare their first part first, so a focused output precedes the primary one: (true,
    // false) > (false, true). Equal pairs keep the compositor's order.
    std::stable_sort(outputs.begin(), outputs.end(), [](const I3Output& a, const I3Output& b) {
        return std::pair(a.focused, a.primary) > std::pair(b.focused, b.primary);
    });
    return outputs;
}

QList<ScreenGeometry> screenGeometries(const QList<I3Output>& outputs) {
    QList<ScreenGeometry> screens;
    for (const I3Output& output : outputs)
        screens.append({output.frame, output.usableArea});
    return screens;
}

I3Flavour parseI3Flavour(const QByteArray& versionJson) {
    const QJsonObject version = QJsonDocument::fromJson(versionJson).object();
    // Either sign is enough. Anything else, an unreadable answer included, counts as i3, and
    // window rectangles are then taken without adding a title bar.
    return version.value(QLatin1String("variant")).toString() == QLatin1String("sway") ||
                   version.value(QLatin1String("human_readable"))
                       .toString()
                       .contains(QLatin1String("sway"), Qt::CaseInsensitive)
               ? I3Flavour::sway
               : I3Flavour::i3;
}

} // namespace quadrel
