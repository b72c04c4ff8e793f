#pragma once

#include "platform/Backoff.h"

#include "platform/WindowInfo.h"
#include "platform/i3ipc/I3IpcProtocol.h"

#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace quadrel {

/// The event side of the compositor's IPC socket: a socket of its own,
/// subscribed to window, workspace and output events. Lives on the thread
/// that made it (the main thread) and reads as the events come; never waits.
///
/// A compositor that restarts in place (i3's `restart`) or goes away ends the
/// subscription: it is made again on the same path, sooner after a first
/// loss and more rarely the longer the compositor stays away.
class I3IpcEvents : public QObject {
    Q_OBJECT

public:
    /// Starts connecting and subscribing; `lost` says when that fails.
    explicit I3IpcEvents(const QString& socketPath, QObject* parent = nullptr);
    ~I3IpcEvents() override;

    /// The subscription ended and has not been made again yet.
    bool isLost() const { return m_lost; }

signals:
    /// A window event: what changed ("new", "close", "focus", "title",
    /// "move", "floating", "fullscreen_mode", …) and for which container.
    void windowChanged(const QString& change, quadrel::WindowId container);
    /// Workspaces or outputs changed: what screens and visibility depend on.
    void layoutChanged();
    /// The compositor went away, restarts, or cannot be reached.
    void lost();
    /// After a loss, the compositor's events come again.
    void restored();

private:
    void connectSocket();
    void subscribe();
    void readEvents();
    void handle(const I3IpcFrame& frame);
    void loseConnection();

    QString m_socketPath;
    QLocalSocket m_socket;
    I3IpcFrameReader m_reader;
    QTimer m_retry;
    Backoff m_retryPauses{std::chrono::milliseconds(100), std::chrono::milliseconds(5000)};
    bool m_lost = false;
};

} // namespace quadrel
