#include "platform/i3ipc/I3IpcEvents.h"

#include "platform/i3ipc/I3SocketPeer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quadrel {

I3IpcEvents::I3IpcEvents(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPath) {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &I3IpcEvents::connectSocket);
    connect(&m_socket, &QLocalSocket::connected, this, &I3IpcEvents::subscribe);
    connect(&m_socket, &QLocalSocket::readyRead, this, &I3IpcEvents::readEvents);
    connect(&m_socket, &QLocalSocket::disconnected, this, &I3IpcEvents::loseConnection);
    connect(&m_socket, &QLocalSocket::errorOccurred, this, &I3IpcEvents::loseConnection);
    connectSocket();
}

I3IpcEvents::~I3IpcEvents() {
    // The socket says it closed as it goes: nothing to answer by then.
    disconnect(&m_socket, nullptr, this, nullptr);
}

void I3IpcEvents::connectSocket() {
    m_reader.clear();
    // A local socket connects at once (or fails at once): nothing waits here.
    m_socket.connectToServer(m_socketPath);
}

void I3IpcEvents::subscribe() {
    if (refusalOfI3Peer(int(m_socket.socketDescriptor()), m_socketPath)) {
        loseConnection();
        return;
    }
    m_socket.write(encodeI3IpcMessage(I3IpcMessage::subscribe,
                                      R"(["window","workspace","shutdown","output"])"));
    m_socket.flush();
}

void I3IpcEvents::readEvents() {
    m_reader.append(m_socket.readAll());
    while (auto frame = m_reader.next())
        handle(*frame);
    if (m_reader.isCorrupt())
        loseConnection();
}

void I3IpcEvents::handle(const I3IpcFrame& frame) {
    if (!frame.isEvent()) {
        // The subscription's own answer: from here on the events come. (A
        // sway that does not know every event answers false, subscribed to
        // those it knows before the first it does not.)
        if (frame.type != static_cast<std::uint32_t>(I3IpcMessage::subscribe))
            return;
        m_retryPauses.reset();
        if (std::exchange(m_lost, false))
            emit restored();
        return;
    }
    switch (static_cast<I3IpcEvent>(frame.type & ~i3IpcEventBit)) {
    case I3IpcEvent::window: {
        const QJsonObject event = QJsonDocument::fromJson(frame.payload).object();
        const qint64 id =
            event.value(QLatin1String("container"))[QLatin1String("id")].toInteger(-1);
        if (id >= 0)
            emit windowChanged(event.value(QLatin1String("change")).toString().left(32),
                               WindowId(id));
        break;
    }
    case I3IpcEvent::workspace:
    case I3IpcEvent::output:
        emit layoutChanged();
        break;
    case I3IpcEvent::shutdown:
        loseConnection();
        break;
    }
}

void I3IpcEvents::loseConnection() {
    // Closing the socket below reports its end again: that is this same loss.
    if (m_retry.isActive())
        return;
    m_retry.start(m_retryPauses.next());
    m_socket.abort();
    if (!std::exchange(m_lost, true))
        emit lost();
}

} // namespace quadrel
