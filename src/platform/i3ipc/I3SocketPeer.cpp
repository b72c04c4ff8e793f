/*
 * Connects to an IPC socket and decides from the user at its other end whether Quadrel may use it.
 * The kernel's peer credentials are compared with Quadrel's own user, and for root also with the
 * owner of the socket's folder. checkI3Socket() runs the whole path once and closes the connection
 * again.
 */
#include "platform/i3ipc/I3SocketPeer.h"

#include <QFile>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quadrel {

bool isTrustedI3Peer(uid_t peer, uid_t own, std::optional<uid_t> privateOwner) {
    // An empty privateOwner equals no user. Root (0) accepts peer 1000 when privateOwner is 1000,
    // but user 1000 refuses peer 1001 whatever privateOwner says.
    return peer == own || peer == 0 || (own == 0 && privateOwner == peer);
}

std::optional<uid_t> privateOwnerOf(const QString& path) {
    const QByteArray socket = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat socketStatus {};
    struct stat folderStatus {};
    // lstat does not follow a link in the last part of a path, so a link standing in for the
    // socket or the folder fails the type test. A folder of mode 0775 is turned down for its group
    // write bit; 0755 passes if both owners agree.
    if (::lstat(socket.constData(), &socketStatus) != 0 || !S_ISSOCK(socketStatus.st_mode) ||
        ::lstat(folder.constData(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode) ||
        (folderStatus.st_mode & (S_IWGRP | S_IWOTH)) || folderStatus.st_uid != socketStatus.st_uid)
        return std::nullopt;
    return socketStatus.st_uid;
}

std::optional<QString> refusalOfI3Peer(int socket, const QString& path) {
    const std::optional<uid_t> peer = i3PeerUser(socket);
    if (!peer)
        return QStringLiteral("Quadrel cannot tell who serves the window manager's IPC socket "
                              "%1, so it does not use it.")
            .arg(path.left(200));
    const uid_t own = ::getuid();
    if (isTrustedI3Peer(*peer, own, own == 0 ? privateOwnerOf(path) : std::nullopt))
        return std::nullopt;
    return QStringLiteral("The window manager's IPC socket %1 is served by another user (uid "
                          "%2), so Quadrel does not use it.")
        .arg(path.left(200))
        .arg(*peer);
}

std::optional<uid_t> i3PeerUser(int socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

int connectI3Socket(const QString& path) {
    const QByteArray bytes = path.toLocal8Bit();
    sockaddr_un address{};
    // A path as long as sun_path is refused too, because the zeroed address must keep one byte for
    // the terminating zero. An empty path gets the same error.
    if (bytes.isEmpty() || bytes.size() >= qsizetype(sizeof address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    // Non-blocking, so that a listener with a full queue makes connect fail with EAGAIN at once
    // instead of waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    // close() may change errno, and callers such as checkI3Socket() read it to tell EAGAIN from
    // the rest.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

I3SocketCheck checkI3Socket(const QString& path) {
    const int fd = connectI3Socket(path);
    if (fd < 0)
        // A full queue is a listener that is busy, not one that is gone.
        return {errno == EAGAIN ? I3SocketCheck::Kind::answers : I3SocketCheck::Kind::silent};
    // A peer whose user cannot be read is refused as well, and so counts as foreign.
    const bool refused = refusalOfI3Peer(fd, path).has_value();
    ::close(fd);
    return {refused ? I3SocketCheck::Kind::foreign : I3SocketCheck::Kind::answers};
}

} // namespace quadrel
