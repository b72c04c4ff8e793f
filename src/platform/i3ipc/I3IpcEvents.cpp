#include "platform/i3ipc/I3IpcEvents.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quadrel {

I3IpcEvents::I3IpcEvents(const QString& socketPath, QObject* parent)
    : QObject(parent) {
    connect(&m_socket, &QLocalSocket::readyRead, this, &I3IpcEvents::readEvents);
    connect(&m_socket, &QLocalSocket::disconnected, this, &I3IpcEvents::loseConnection);
    connect(&m_socket, &QLocalSocket::errorOccurred, this, &I3IpcEvents::loseConnection);
    m_socket.connectToServer(socketPath);
    if (!m_socket.waitForConnected(1000)) {
        m_lost = true;
        return;
    }
    m_socket.write(encodeI3IpcMessage(I3IpcMessage::subscribe,
                                      R"(["window","workspace","output","shutdown"])"));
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
    if (!frame.isEvent())
        return; // the subscription's own answer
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
    if (std::exchange(m_lost, true))
        return;
    m_socket.abort();
    emit lost();
}

} // namespace quadrel
