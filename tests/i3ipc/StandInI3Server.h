#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <memory>

namespace quadrel::test {

/// A compositor's IPC socket as sway documents it, served on a thread of its
/// own (Quadrel's requests wait for their answers on the test's thread): it
/// answers GET_VERSION and SUBSCRIBE, sends the events the test asks for,
/// and restarts as i3 does in place.
class StandInI3Server {
public:
    explicit StandInI3Server(const QString& path);
    ~StandInI3Server();

    /// Whether it listens at the path.
    bool isListening() const;
    /// Subscriptions made since it started.
    int subscriptions() const;
    /// Sends a window event to every subscriber.
    void sendWindowEvent(const QString& change, qint64 container);
    /// As i3 restarting: the shutdown event ("restart") to every subscriber,
    /// then every connection closed and the socket gone until `listen`.
    void restart();
    /// Listens at the path again.
    void listen();

private:
    class Serving;
    QThread m_thread;
    Serving* m_serving;
};

} // namespace quadrel::test
