#pragma once

#include "platform/x11/PropertyDecoders.h"
#include "split/Rect.h"

#include <QList>

#include <optional>

namespace quadrel {

/// What the desktop says about the space windows may use.
struct WorkAreaSources {
    /// _GTK_WORKAREAS_D<current desktop>: one rectangle per monitor, in the
    /// window manager's order; none when the window manager does not publish it.
    std::optional<QList<Rect>> perMonitorWorkAreas;
    /// _NET_WORKAREA of the current desktop.
    std::optional<Rect> workArea;
    /// The struts of dock windows.
    QList<Strut> struts;
    /// The root window, which struts are measured from.
    Rect root;
};

/// The usable area of each monitor, in the monitors' order: the window
/// manager's per-monitor work area that lies on it when there is one; with a
/// single monitor the work area within it; otherwise the monitor less the
/// struts that reach into it, within the work area. Falls back to the whole
/// monitor when the sources leave nothing.
QList<Rect> usableAreas(const QList<Rect>& monitors, const WorkAreaSources& sources);

/// A list of x, y, width, height quadruples (_NET_WORKAREA, _GTK_WORKAREAS_D<n>).
QList<Rect> decodeRectangles(std::span<const std::uint32_t> values);

} // namespace quadrel
