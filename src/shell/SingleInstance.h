#pragma once

#include "shell/ShellAction.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace quadrel {

/// One running Quadrel per user and display. The first to start listens on a
/// local socket that only its user can reach; later starts hand it an action
/// (show the picker, quick split, …) and end. A socket left behind by a killed
/// instance is noticed (nobody answers) and replaced.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        primary,     ///< this process is the running instance now
        anotherRuns, ///< another instance answers on the socket
        failed,      ///< the socket could not be made
    };

    /// `socketPath` is where the socket lives (see `socketPathFor`).
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// The socket of a user's instance on a display: in $XDG_RUNTIME_DIR, else
    /// in a folder of the user's own under the temporary folder.
    static QString socketPathFor(const QByteArray& display);

    /// Becomes the running instance unless another one answers.
    Claim claim();

    /// Hands an action to the instance listening at `socketPath`; true once it
    /// acknowledged it.
    static bool send(const QString& socketPath, ShellAction action,
                     std::chrono::milliseconds timeout = std::chrono::seconds(3));

signals:
    /// Another start handed over an action (delivered on the main thread).
    void received(quadrel::ShellAction action);

private:
    void accept();
    void serve(QLocalSocket* socket);

    QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace quadrel
