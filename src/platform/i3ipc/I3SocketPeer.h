#pragma once

#include <QString>

#include <sys/types.h>

#include <optional>

namespace quadrel {

/// Whether a process of user `peer` may serve the IPC of user `own`: the
/// user's own processes and root's do. Another user's process could hand
/// Quadrel made-up windows and watch what it asks for. Root, which may
/// reach into any user's session, also trusts that user's compositor at a
/// socket in a folder of that user's alone: `privateOwner` is the user who
/// owns both the socket and its folder, when nobody else may write there.
bool isTrustedI3Peer(uid_t peer, uid_t own, std::optional<uid_t> privateOwner = std::nullopt);

/// The user who owns the socket at `path` and its folder, when only that
/// user may write in the folder; none otherwise.
std::optional<uid_t> privateOwnerOf(const QString& path);

/// The user of the process that listens at the other end of a connected
/// local socket; none when the system does not say.
std::optional<uid_t> i3PeerUser(int socket);

/// Why Quadrel leaves the socket at `path`, connected as `socket`, alone;
/// none when its peer may serve Quadrel.
std::optional<QString> refusalOfI3Peer(int socket, const QString& path);

/// What a connection to an IPC socket finds, made at once and closed again.
/// A compositor held stopped still takes the connection: this never waits
/// for its answer.
struct I3SocketCheck {
    enum class Kind {
        answers, ///< a process of the user or root listens there
        silent,  ///< nothing listens there (a socket left behind, or no file)
        foreign, ///< a process of another user listens there
    };
    Kind kind = Kind::silent;

    friend bool operator==(const I3SocketCheck&, const I3SocketCheck&) = default;
};

I3SocketCheck checkI3Socket(const QString& path);

/// A new non-blocking local socket connected to `path`, or -1 with errno
/// saying why (EAGAIN: its listener has a full queue).
int connectI3Socket(const QString& path);

} // namespace quadrel
