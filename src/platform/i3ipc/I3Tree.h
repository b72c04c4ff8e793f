#pragma once

#include "platform/Screens.h"
#include "platform/WindowInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace quadrel {

/// Which compositor speaks: they agree on the protocol, not on every rule.
enum class I3Flavour { sway, i3 };

/// One window of the layout tree.
struct I3Window {
    /// The container's id, what `[con_id=N]` names.
    WindowId id = 0;
    /// The process sway names; 0 when none is given (i3 never gives one).
    std::int32_t processIdentifier = 0;
    /// The X window of an X client (i3, or XWayland under sway).
    std::optional<std::uint32_t> xWindow;
    /// The Wayland app id, else the X class.
    QString applicationId;
    QString title;
    /// The frame the user sees: title bar and borders in.
    Rect frame;
    bool floating = false;
    bool focused = false;
    bool fullScreen = false;
    /// In the scratchpad: hidden, the nearest thing to minimized here.
    bool inScratchpad = false;
    /// On a workspace some output shows now.
    bool onVisibleWorkspace = false;
    QString workspace;

    friend bool operator==(const I3Window&, const I3Window&) = default;
};

/// The windows of one read of the tree, topmost first: outputs in the order
/// they were focused, each one's workspaces likewise (the shown one first),
/// and on a workspace the floating windows (last stacked on top) above the
/// tiled ones in the order they were focused.
struct I3Layout {
    QList<I3Window> windows;
    std::optional<WindowId> focused;

    const I3Window* window(WindowId id) const;
    friend bool operator==(const I3Layout&, const I3Layout&) = default;
};

/// The frame of a window container as the user sees it. sway's `rect` leaves
/// the title bar out (it is `deco_rect` above it); i3's takes it in.
Rect i3FrameOf(const Rect& rect, const Rect& decoration, I3Flavour flavour);

/// Reads GET_TREE's answer; none when it is not a tree.
std::optional<I3Layout> parseI3Tree(const QByteArray& json, I3Flavour flavour);

/// One output with the usable area of the workspace it shows.
struct I3Output {
    QString name;
    Rect frame;
    Rect usableArea;
    bool primary = false;
    bool focused = false;

    friend bool operator==(const I3Output&, const I3Output&) = default;
};

/// The active outputs from GET_OUTPUTS (logical, scaled geometry) with the
/// usable area of each one's visible workspace from GET_WORKSPACES (bars and
/// outer gaps left out). The output with the focused workspace first (the
/// one the user works on), then the primary one, then the others in order.
QList<I3Output> parseI3Outputs(const QByteArray& outputsJson, const QByteArray& workspacesJson);

QList<ScreenGeometry> screenGeometries(const QList<I3Output>& outputs);

/// sway or i3, from GET_VERSION's answer.
I3Flavour parseI3Flavour(const QByteArray& versionJson);

} // namespace quadrel
