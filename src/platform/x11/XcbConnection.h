#pragma once

#include "platform/WindowFailure.h"
#include "platform/x11/X11Atoms.h"
#include "platform/x11/XcbReply.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace quadrel {

using Deadline = std::chrono::steady_clock::time_point;

/// The moment `duration` from now.
inline Deadline deadlineIn(std::chrono::milliseconds duration) {
    return std::chrono::steady_clock::now() + duration;
}

/// A reply, or why there is none: closed for BadWindow, timedOut when it did
/// not come in time, unavailable when the connection is gone, refused otherwise.
template <typename Reply>
struct XcbResult {
    XcbReply<Reply> reply;
    WindowOutcome failure = WindowFailure::refused;

    explicit operator bool() const { return reply != nullptr; }
};

/// One connection to the X server, shared by every thread (xcb is thread-safe;
/// everything here after opening is read-only or atomic). Requests are sent
/// in batches and their replies awaited with a deadline.
class XcbConnection {
public:
    /// Connects to `displayName` (the DISPLAY of the environment when empty);
    /// null when no X server answers.
    static std::shared_ptr<XcbConnection> open(const QByteArray& displayName = {});
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    const X11Atoms& atoms() const { return m_atoms; }
    xcb_atom_t atom(X11Atom name) const { return m_atoms[name]; }
    xcb_window_t root() const { return m_root; }
    const QByteArray& displayName() const { return m_displayName; }
    /// The server closed the connection or it broke; every request now fails.
    bool isBroken() const { return xcb_connection_has_error(m_connection) != 0; }

    /// Waits until the reply to `sequence` arrives or `deadline` passes.
    XcbResult<void> waitForReply(unsigned int sequence, Deadline deadline) const;

    template <typename Reply, typename Cookie>
    XcbResult<Reply> reply(Cookie cookie, Deadline deadline) const {
        XcbResult<void> raw = waitForReply(cookie.sequence, deadline);
        return {XcbReply<Reply>(static_cast<Reply*>(raw.reply.release())), raw.failure};
    }

    /// Marks the end of a batch of requests: waiting for any of their replies
    /// counts as one round trip.
    void noteBatchSent(unsigned int lastSequence) const;
    /// Round trips to the server so far (for measurements).
    std::uint64_t roundTrips() const { return m_roundTrips.load(); }
    /// How many times a thread took its turn to wait on the connection (for tests).
    std::uint64_t turnsTaken() const { return m_turnsTaken.load(); }

    /// Sends a client message to the root window, as EWMH asks of pagers and taskbars.
    void sendRootMessage(xcb_window_t window, xcb_atom_t type,
                         std::array<std::uint32_t, 5> data) const;
    /// Sends a client message to the client that made the window (ICCCM's
    /// WM_PROTOCOLS messages).
    void sendClientMessage(xcb_window_t window, xcb_atom_t type,
                           std::array<std::uint32_t, 5> data) const;

private:
    XcbConnection(xcb_connection_t* connection, xcb_window_t root, QByteArray displayName);
    /// The longest sleep on the socket before looking at xcb's queue again.
    static constexpr std::chrono::milliseconds longestSleep{50};
    /// Sleeps until the server sent something or `deadline` passes (at most
    /// `longestSleep`), then moves what came into xcb's queues. Only the
    /// thread waiting may call it.
    void sleepOnSocket(Deadline deadline) const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    QByteArray m_displayName;
    X11Atoms m_atoms;
    mutable std::atomic<std::uint64_t> m_roundTrips{0};
    mutable std::atomic<std::uint64_t> m_turnsTaken{0};
    mutable std::atomic<unsigned int> m_lastBatchEnd{0};
    mutable std::atomic<unsigned int> m_countedUpTo{0};
    /// Held by the one thread waiting for a reply.
    mutable std::timed_mutex m_waiting;
};

/// A connection of its own to `displayName` (DISPLAY when empty) and the root
/// window of the screen it names; none (nothing left open) when no X server
/// answers. The caller disconnects it.
struct DisplayConnection {
    xcb_connection_t* connection;
    xcb_window_t root;
};
std::optional<DisplayConnection> connectToDisplay(const QByteArray& displayName);

/// A property's value as bytes (format 8) or 32-bit values (format 32).
std::span<const char> propertyBytes(const xcb_get_property_reply_t* reply);
std::span<const std::uint32_t> propertyValues(const xcb_get_property_reply_t* reply);

/// Reads at most `maximumValues` 32-bit units of a property.
xcb_get_property_cookie_t requestProperty(const XcbConnection& connection, xcb_window_t window,
                                          xcb_atom_t property, std::uint32_t maximumValues = 64);

} // namespace quadrel
