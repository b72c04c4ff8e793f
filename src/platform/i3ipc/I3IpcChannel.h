#pragma once

#include "platform/i3ipc/I3IpcProtocol.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <mutex>
#include <optional>

namespace quadrel {

/// The request side of the compositor's IPC socket: one request, its reply,
/// each waited for at most until a deadline. Usable from any thread (one
/// request at a time). A request that times out or breaks the stream closes
/// the socket, so that a late reply is never taken for the next request's;
/// the next request connects again, as does one after the compositor closed
/// the connection (it restarted). Only a socket served by the user's own
/// process or root's is used.
class I3IpcChannel {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    explicit I3IpcChannel(QString socketPath);
    ~I3IpcChannel();
    I3IpcChannel(const I3IpcChannel&) = delete;
    I3IpcChannel& operator=(const I3IpcChannel&) = delete;

    const QString& socketPath() const { return m_socketPath; }
    /// The reply's payload; none when the compositor did not answer in time
    /// or cannot be reached.
    std::optional<QByteArray> request(I3IpcMessage type, const QByteArray& payload,
                                      Deadline deadline);
    /// Whether the last request reached the compositor.
    bool isReachable() const;
    /// Why the last connection was refused here (another user's process
    /// serves the socket); empty when it was not.
    QString refusal() const;

private:
    bool connectLocked();
    bool isStaleLocked() const;
    void closeLocked();

    QString m_socketPath;
    mutable std::mutex m_mutex;
    int m_fd = -1;
    bool m_reachable = true;
    QString m_refusal;
    I3IpcFrameReader m_reader;
};

/// Connects to `socketPath` once and asks for the version: whether an i3 IPC
/// server answers there before the deadline.
bool i3IpcAnswers(const QString& socketPath, std::chrono::milliseconds timeout);

} // namespace quadrel
