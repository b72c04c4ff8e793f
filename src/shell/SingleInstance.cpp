#include "shell/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace quadrel {

namespace {

using Clock = std::chrono::steady_clock;

/// A line of the exchange is one short word; anything longer is not ours.
constexpr qsizetype maximumLine = 64;
constexpr std::chrono::milliseconds connectTimeout{500};

int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

/// Nobody listens where the connection was refused or there is no socket:
/// anything else (a full queue, a slow answer) means an instance is there.
bool nobodyListens(QLocalSocket::LocalSocketError error) {
    return error == QLocalSocket::ConnectionRefusedError ||
           error == QLocalSocket::ServerNotFoundError;
}

/// The next line the peer sent, once it is complete; none while it is not.
/// A line longer than any of ours ends the exchange.
std::optional<QByteArray> nextLine(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maximumLine)
            socket->abort();
        return std::nullopt;
    }
    return socket->readLine(maximumLine + 1).trimmed();
}

/// Waits for the peer's next line until `deadline`.
std::optional<QByteArray> awaitLine(QLocalSocket& socket, Clock::time_point deadline) {
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > maximumLine ||
            !socket.waitForReadyRead(millisecondsUntil(deadline)))
            return std::nullopt;
    }
    return socket.readLine(maximumLine + 1).trimmed();
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, std::chrono::milliseconds exchangeLimit,
                               QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_exchangeLimit(exchangeLimit) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim() {
    // Two starts at the same moment: one claims, the other finds it.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(std::chrono::seconds(10));
    if (!lock.tryLock(5000)) {
        m_failure =
            tr("Quadrel does not start because another start of it kept the lock %1 too long.")
                .arg(lock.fileName());
        return Claim::failed;
    }

    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(int(connectTimeout.count()))) {
        probe.disconnectFromServer();
        return Claim::anotherRuns;
    }
    if (!nobodyListens(probe.error()))
        return Claim::anotherRuns; // alive, only too busy to take the connection now
    // Whatever is there was left by an instance that ended.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_failure = tr("Quadrel does not start because it could not listen on %1 (%2).")
                        .arg(m_socketPath, m_server->errorString());
        m_server.reset();
        return Claim::failed;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    return Claim::primary;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The action asked for, once the sender has named it.
        auto asked = std::make_shared<std::optional<ShellAction>>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, asked] {
            while (const std::optional<QByteArray> line = nextLine(socket)) {
                if (!*asked) {
                    *asked = actionFromWireName(*line);
                    socket->write(*asked ? "ready\n" : "unknown\n");
                    socket->flush();
                    if (!*asked)
                        return socket->disconnectFromServer();
                } else {
                    const ShellAction action = **asked;
                    socket->disconnectFromServer();
                    if (*line == "go")
                        emit received(action);
                    return;
                }
            }
        });
        // A sender that never finishes the exchange is dropped.
        QTimer::singleShot(m_exchangeLimit, socket, [socket] { socket->abort(); });
    }
}

SingleInstance::Delivery SingleInstance::send(const QString& socketPath, ShellAction action,
                                              std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(
            std::min(millisecondsUntil(deadline), int(connectTimeout.count()))))
        return nobodyListens(socket.error()) ? Delivery::nobodyListens : Delivery::noAnswer;
    socket.write(wireName(action) + '\n');
    if (!socket.waitForBytesWritten(millisecondsUntil(deadline)))
        return Delivery::noAnswer;
    const std::optional<QByteArray> answer = awaitLine(socket, deadline);
    if (answer == "ok")
        return Delivery::done; // an instance of an earlier version, which has performed it
    if (answer != "ready")
        return Delivery::noAnswer; // and without a "go" it does nothing
    // The instance performs the action once it reads this, and only then.
    socket.write("go\n");
    if (socket.waitForBytesWritten(millisecondsUntil(deadline) + 1000))
        return Delivery::done;
    socket.abort(); // nothing of the "go" may leave later
    return Delivery::noAnswer;
}

} // namespace quadrel
