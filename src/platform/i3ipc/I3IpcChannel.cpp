#include "platform/i3ipc/I3IpcChannel.h"

#include "platform/i3ipc/I3SocketPeer.h"

#include <poll.h>
#include <sys/socket.h>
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

bool I3IpcChannel::connectLocked() {
    m_fd = connectI3Socket(m_socketPath);
    if (m_fd < 0)
        return false;
    // Checked at every connection: what listens at the path may change
    // between two (a compositor that restarted, or someone else's process).
    if (auto refusal = refusalOfI3Peer(m_fd, m_socketPath)) {
        m_refusal = std::move(*refusal);
        closeLocked();
        return false;
    }
    m_refusal.clear();
    return true;
}

bool I3IpcChannel::isStaleLocked() const {
    // Between requests nothing comes on this connection: anything that does
    // (most often the end of it, from a compositor that restarted) means the
    // connection is no longer the compositor's.
    pollfd descriptor{m_fd, POLLIN, 0};
    return ::poll(&descriptor, 1, 0) != 0;
}

QString I3IpcChannel::refusal() const {
    std::lock_guard lock(m_mutex);
    return m_refusal;
}

std::optional<QByteArray> I3IpcChannel::request(I3IpcMessage type, const QByteArray& payload,
                                                Deadline deadline) {
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0 && isStaleLocked())
        closeLocked();
    if (m_fd < 0 && !connectLocked()) {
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
