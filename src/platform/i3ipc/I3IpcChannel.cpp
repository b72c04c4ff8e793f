#include "platform/i3ipc/I3IpcChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quadrel {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(I3IpcChannel::Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 60000));
}

/// Waits until `fd` is ready for `events`; false at the deadline or on an error.
bool waitFor(int fd, short events, I3IpcChannel::Deadline deadline) {
    for (;;) {
        pollfd descriptor{fd, events, 0};
        const int ready = ::poll(&descriptor, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return !(descriptor.revents & (POLLERR | POLLNVAL)) &&
                   (descriptor.revents & (events | POLLHUP));
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

I3IpcChannel::I3IpcChannel(QString socketPath)
    : m_socketPath(std::move(socketPath)) {}

I3IpcChannel::~I3IpcChannel() {
    std::lock_guard lock(m_mutex);
    closeLocked();
}

bool I3IpcChannel::isReachable() const {
    std::lock_guard lock(m_mutex);
    return m_reachable;
}

void I3IpcChannel::closeLocked() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_reader.clear();
}

bool I3IpcChannel::connectLocked(Deadline deadline) {
    const QByteArray path = m_socketPath.toLocal8Bit();
    sockaddr_un address{};
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return false;
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno == EINPROGRESS || errno == EAGAIN) {
        int error = 0;
        socklen_t size = sizeof error;
        if (waitFor(m_fd, POLLOUT, deadline) &&
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return true;
    }
    closeLocked();
    return false;
}

std::optional<QByteArray> I3IpcChannel::request(I3IpcMessage type, const QByteArray& payload,
                                                Deadline deadline) {
    std::lock_guard lock(m_mutex);
    if (m_fd < 0 && !connectLocked(deadline)) {
        m_reachable = false;
        return std::nullopt;
    }
    const QByteArray message = encodeI3IpcMessage(type, payload);
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t n =
            ::send(m_fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && waitFor(m_fd, POLLOUT, deadline))
            continue;
        // Half a request on the socket: nothing after it could be read in step.
        m_reachable = n < 0 && errno == EAGAIN;
        closeLocked();
        return std::nullopt;
    }
    char buffer[65536];
    for (;;) {
        if (auto frame = m_reader.next()) {
            // Events never come on this socket; a reply to another type is out of step.
            if (frame->type != static_cast<std::uint32_t>(type))
                break;
            m_reachable = true;
            return std::move(frame->payload);
        }
        if (m_reader.isCorrupt())
            break;
        if (!waitFor(m_fd, POLLIN, deadline)) {
            // Timed out, or the socket failed: a late reply would be taken
            // for the next request's.
            m_reachable = Clock::now() >= deadline;
            closeLocked();
            return std::nullopt;
        }
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_reader.append(buffer, n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        m_reachable = false;
        closeLocked();
        return std::nullopt;
    }
    m_reachable = false;
    closeLocked();
    return std::nullopt;
}

bool i3IpcAnswers(const QString& socketPath, std::chrono::milliseconds timeout) {
    I3IpcChannel channel(socketPath);
    return channel.request(I3IpcMessage::getVersion, {}, std::chrono::steady_clock::now() + timeout)
        .has_value();
}

} // namespace quadrel
