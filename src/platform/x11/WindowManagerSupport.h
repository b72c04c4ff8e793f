#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <xcb/xcb.h>

namespace quadrel {

/// Whether the window manager announces one EWMH feature in _NET_SUPPORTED.
struct WindowManagerFeature {
    QByteArray atomName;
    bool isAnnounced = false;

    friend bool operator==(const WindowManagerFeature&, const WindowManagerFeature&) = default;
};

/// The features window control relies on, in the order a report lists them.
QList<QByteArray> reliedOnWindowManagerFeatures();

/// Reads _NET_SUPPORTED of `root` and answers, for every feature window
/// control relies on, whether it is announced (none is when the property is
/// missing or cannot be read).
QList<WindowManagerFeature> readWindowManagerSupport(xcb_connection_t* connection,
                                                     xcb_window_t root);

/// "supports", then one "<atom> yes|no" per feature, tab-separated: the line
/// `quadrel --diagnose` prints for a bug report.
QString supportsLine(const QList<WindowManagerFeature>& features);

} // namespace quadrel
