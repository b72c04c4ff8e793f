#pragma once

#include "platform/WindowFailure.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantList>

#include <chrono>

namespace quadrel {

/// Where Quadrel's GNOME Shell extension answers on the session bus: only
/// its well-known name is ever called.
struct GnomeShellBus {
    static const QString service;
    static const QString path;
    static const QString interface;

    using Deadline = std::chrono::steady_clock::time_point;

    /// Calls a method of the extension and waits for its answer until
    /// `deadline`. The answer's arguments, or the failure its error means: an
    /// unknown window is closed, a refused argument or window is refused, no
    /// extension on the bus is unavailable.
    static WindowResult<QVariantList> call(const QDBusConnection& bus, const QString& method,
                                           const QVariantList& arguments, Deadline deadline);
};

} // namespace quadrel
