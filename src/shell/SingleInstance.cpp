#include "shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QTimer>

#include <unistd.h>

namespace quadrel {

namespace {

Q_LOGGING_CATEGORY(instanceLog, QUADREL_APP_ID ".shell")

/// An instruction is one short line; anything longer is not ours.
constexpr qsizetype maximumLine = 64;
constexpr int connectTimeoutMs = 500;

/// The display as part of a file name: letters and digits kept, the rest '_'.
QString fileNamePart(const QByteArray& display) {
    QString part;
    for (const char c : display.left(48))
        part += QChar::fromLatin1(
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_');
    return part.isEmpty() ? QStringLiteral("default") : part;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPathFor(const QByteArray& display) {
    const QString name = QStringLiteral(QUADREL_APP_ID "-%1.socket").arg(fileNamePart(display));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
    // No runtime folder: one of our own, readable by nobody else.
    const QString folder =
        QDir(QDir::tempPath()).filePath(QStringLiteral("quadrel-%1").arg(getuid()));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(name);
}

SingleInstance::Claim SingleInstance::claim() {
    // Two starts at the same moment: one claims, the other finds it.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(std::chrono::seconds(10));
    if (!lock.tryLock(5000))
        qCWarning(instanceLog) << "Could not lock" << lock.fileName() << "; starting anyway.";

    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(connectTimeoutMs)) {
        probe.disconnectFromServer();
        return Claim::anotherRuns;
    }
    // Nobody answers: whatever is there was left by an instance that ended.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        qCWarning(instanceLog).noquote()
            << "Could not listen on" << m_socketPath << ":" << m_server->errorString();
        m_server.reset();
        return Claim::failed;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    return Claim::primary;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        // A client that never finishes its line is dropped.
        QTimer::singleShot(2000, socket, [socket] { socket->abort(); });
    }
}

void SingleInstance::serve(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maximumLine)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(maximumLine + 1).trimmed();
    const std::optional<ShellAction> action = actionFromWireName(line);
    socket->write(action ? "ok\n" : "unknown\n");
    socket->flush();
    socket->disconnectFromServer();
    if (action)
        emit received(*action);
}

bool SingleInstance::send(const QString& socketPath, ShellAction action,
                          std::chrono::milliseconds timeout) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(wireName(action) + '\n');
    if (!socket.waitForBytesWritten(int(timeout.count())))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(int(timeout.count())))
            return false;
    return socket.readLine(maximumLine).trimmed() == "ok";
}

} // namespace quadrel
