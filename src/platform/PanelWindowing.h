#pragma once

#include <QPoint>
#include <QtGlobal>

#include <optional>

namespace quadrel {

/// What a floating panel needs of the desktop beyond what the toolkit offers.
/// Windows are named by their native identifiers. Main thread only.
class PanelWindowing {
public:
    virtual ~PanelWindowing() = default;

    /// Before the window is mapped: kept above other windows, on every
    /// workspace, and left out of the taskbar and the pager.
    virtual void prepareFloating(quintptr window) = 0;
    /// Gives a mapped window the keyboard focus as a direct answer to the
    /// user, so that focus-stealing prevention lets it through.
    virtual void activate(quintptr window) = 0;
    /// Whether the window manager holds the window as the active one now.
    virtual bool isActive(quintptr window) const = 0;
    /// Whether a compositing manager draws translucent windows now.
    virtual bool isCompositing() const = 0;
    /// The pointer in global desktop coordinates, or none when it cannot be read.
    virtual std::optional<QPoint> pointerPosition() const = 0;
};

} // namespace quadrel
