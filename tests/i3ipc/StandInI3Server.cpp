/*
 * Runs a small IPC server whose sockets belong to a worker thread. The public methods post their
 * work to an object living on that thread and block until it is done, so a test sees the effect as
 * soon as the call returns. The two getters skip that trip and read atomics instead. A restart
 * destroys the server with its connections, and listening builds a new one on the same path, while
 * the subscription count runs on across both.
 */
#include "StandInI3Server.h"

#include "platform/i3ipc/I3IpcProtocol.h"

#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <atomic>

namespace quadrel::test {

class StandInI3Server::Serving : public QObject {
public:
    explicit Serving(QString path)
        : m_path(std::move(path)) {}

    void listen() {
        m_server = std::make_unique<QLocalServer>();
        // Clears a socket file left behind at the path, which would make listening fail.
        QLocalServer::removeServer(m_path);
        m_server->listen(m_path);
        m_listening = m_server->isListening();
        // Connecting after listen misses no client: the signal comes from this thread's event
        // loop, which runs again only once this method has returned.
        QObject::connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = m_server->nextPendingConnection())
                serve(client);
        });
    }

    void restart() {
        // Nothing to close if the server is already gone, as when the destructor follows a restart
        // without a new listen.
        if (!m_server)
            return;
        for (QLocalSocket* client : m_subscribers)
            client->write(frame(event(I3IpcEvent::shutdown), R"({"change":"restart"})"));
        // Pending connections are children of the server, so this also reaches clients that never
        // subscribed. The flush pushes the shutdown event out before the connection closes.
        for (QLocalSocket* client : m_server->findChildren<QLocalSocket*>()) {
            client->flush();
            client->disconnectFromServer();
        }
        // Emptied before the reset deletes the sockets these pointers refer to.
        m_subscribers.clear();
        m_listening = false;
        m_server.reset();
    }

    void sendWindowEvent(const QString& change, qint64 container) {
        const QByteArray payload = QStringLiteral(R"({"change":"%1","container":{"id":%2}})")
                                       .arg(change)
                                       .arg(container)
                                       .toUtf8();
        for (QLocalSocket* client : m_subscribers) {
            client->write(frame(event(I3IpcEvent::window), payload));
            client->flush();
        }
    }

    // Written on the serving thread and read from the test's, hence atomic.
    std::atomic<bool> m_listening = false;
    std::atomic<int> m_subscriptions = 0;

private:
    static std::uint32_t event(I3IpcEvent type) {
        return static_cast<std::uint32_t>(type) | i3IpcEventBit;
    }

    // Events and echoed request types both pass through the encoder, which takes a message enum;
    // the cast lets an event number with its top bit set through.
    static QByteArray frame(std::uint32_t type, const QByteArray& payload) {
        return encodeI3IpcMessage(static_cast<I3IpcMessage>(type), payload);
    }

    void serve(QLocalSocket* client) {
        // One reader per connection, kept alive by the handler below, since a request may arrive
        // in pieces over several reads.
        auto reader = std::make_shared<I3IpcFrameReader>();
        QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        // Takes a client that left off the list, so that no later event is written to a deleted
        // socket.
        QObject::connect(client, &QObject::destroyed, this,
                         [this, client] { m_subscribers.removeOne(client); });
        QObject::connect(client, &QLocalSocket::readyRead, this, [this, client, reader] {
            reader->append(client->readAll());
            while (const auto request = reader->next()) {
                switch (static_cast<I3IpcMessage>(request->type)) {
                case I3IpcMessage::getVersion:
                    client->write(frame(request->type, R"({"human_readable":"sway version 1.7",)"
                                                       R"("variant":"sway","major":1,"minor":7})"));
                    break;
                case I3IpcMessage::subscribe:
                    m_subscribers.append(client);
                    // Counted before the answer is written, so a client that has its answer is
                    // already in the count.
                    ++m_subscriptions;
                    client->write(frame(request->type, R"({"success":true})"));
                    break;
                // Other requests get an empty array, so the client isn't left waiting for an
                // answer.
                default:
                    client->write(frame(request->type, "[]"));
                    break;
                }
                client->flush();
            }
        });
    }

    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
    QList<QLocalSocket*> m_subscribers;
};

StandInI3Server::StandInI3Server(const QString& path)
    : m_serving(new Serving(path)) {
    m_serving->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_serving, &QObject::deleteLater);
    m_thread.start();
    // Needs the thread started above: the call blocks until that thread's event loop has run it.
    listen();
}

StandInI3Server::~StandInI3Server() {
    // The sockets are closed on their own thread while its loop still runs. Only then may the
    // thread quit, and its finished signal deletes the serving object.
    QMetaObject::invokeMethod(
        m_serving, [this] { m_serving->restart(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool StandInI3Server::isListening() const {
    return m_serving->m_listening;
}

int StandInI3Server::subscriptions() const {
    return m_serving->m_subscriptions;
}

void StandInI3Server::sendWindowEvent(const QString& change, qint64 container) {
    // Returns once the event has been written and flushed. Called from the serving thread itself,
    // a blocking call like this would deadlock.
    QMetaObject::invokeMethod(
        m_serving, [=, this] { m_serving->sendWindowEvent(change, container); },
        Qt::BlockingQueuedConnection);
}

void StandInI3Server::restart() {
    QMetaObject::invokeMethod(
        m_serving, [this] { m_serving->restart(); }, Qt::BlockingQueuedConnection);
}

void StandInI3Server::listen() {
    QMetaObject::invokeMethod(
        m_serving, [this] { m_serving->listen(); }, Qt::BlockingQueuedConnection);
}

} // namespace quadrel::test
