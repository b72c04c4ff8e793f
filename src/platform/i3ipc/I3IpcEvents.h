#pragma once

#include "platform/WindowInfo.h"
#include "platform/i3ipc/I3IpcProtocol.h"

#include <QLocalSocket>
#include <QObject>
#include <QString>

namespace quadrel {

/// The event side of the compositor's IPC socket: a socket of its own,
/// subscribed to window, workspace and output events. Lives on the thread
/// that made it (the main thread) and reads as the events come.
class I3IpcEvents : public QObject {
    Q_OBJECT

public:
    /// Connects and subscribes at once; isLost() tells whether that failed.
    explicit I3IpcEvents(const QString& socketPath, QObject* parent = nullptr);

    /// The socket closed, failed or sent something that is not the protocol.
    bool isLost() const { return m_lost; }

signals:
    /// A window event: what changed ("new", "close", "focus", "title",
    /// "move", "floating", "fullscreen_mode", …) and for which container.
    void windowChanged(const QString& change, quadrel::WindowId container);
    /// Workspaces or outputs changed: what screens and visibility depend on.
    void layoutChanged();
    /// The compositor went away.
    void lost();

private:
    void readEvents();
    void handle(const I3IpcFrame& frame);
    void loseConnection();

    QLocalSocket m_socket;
    I3IpcFrameReader m_reader;
    bool m_lost = false;
};

} // namespace quadrel
