#pragma once

#include "platform/WindowFailure.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantList>

#include <chrono>

namespace quadrel {

/// Where Quadrel's GNOME Shell extension answers on the session bus: on the
/// Shell's own connection, called by the Shell's name (which no other program
/// can take from it), and only for the owner of Quadrel's own name.
struct GnomeShellBus {
    /// org.gnome.Shell.
    static const QString service;
    static const QString path;
    static const QString interface;
    /// Quadrel's own name on the bus, its application id: the extension
    /// answers its owner alone.
    static const QString callerName;

    using Deadline = std::chrono::steady_clock::time_point;

    /// Calls a method of the extension and waits for its answer until
    /// `deadline`. The answer's arguments, or the failure its error means: an
    /// unknown window is closed, a refused argument or window is refused, no
    /// extension on the bus (or one that answers another Quadrel) is
    /// unavailable.
    static WindowResult<QVariantList> call(const QDBusConnection& bus, const QString& method,
                                           const QVariantList& arguments, Deadline deadline);
    /// Calls one method once for each list of arguments, every call sent
    /// before any answer is waited for (the Shell may answer them all in one
    /// turn of its loop); the answers in the same order, as `call` gives them.
    static QList<WindowResult<QVariantList>> callEach(const QDBusConnection& bus,
                                                      const QString& method,
                                                      const QList<QVariantList>& argumentLists,
                                                      Deadline deadline);
    /// The same call, not waited for (from the application's thread).
    static void send(const QDBusConnection& bus, const QString& method,
                     const QVariantList& arguments);
    /// The message of such a call.
    static QDBusMessage message(const QString& method, const QVariantList& arguments);

    /// How Quadrel's name is asked for: for as long as Quadrel runs (giving
    /// it up to a brief one and taking it back after), or briefly, taking it
    /// from the Quadrel that runs (--diagnose).
    enum class Claim { lasting, brief };
    /// Asks for Quadrel's name on `bus` and waits for the answer; whether
    /// `bus` owns it now.
    static bool claimCallerName(const QDBusConnection& bus, Claim claim);
    /// The message that asks GNOME Shell for the version it names itself by
    /// (its ShellVersion property, such as "48.7"), and the version in its
    /// answer: empty when the answer names none.
    static QDBusMessage shellVersionMessage();
    static QString shellVersionIn(const QDBusMessage& answer);
    /// That version, waited for until `deadline`.
    static QString shellVersion(const QDBusConnection& bus, Deadline deadline);
    /// The unique name that owns `name` on `bus`, waited for; empty when
    /// nobody does (or the bus does not say in time).
    static QString ownerOf(const QDBusConnection& bus, const QString& name);
};

} // namespace quadrel
