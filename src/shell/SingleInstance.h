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
/// local socket in a folder only its user can reach; later starts hand it an
/// action (show the picker, quick split, …) and end. A socket nobody listens
/// on any more (a killed instance's) is replaced; one whose instance is only
/// slow to answer is kept.
///
/// A hand-over is a short exchange: the action's name, the instance's
/// "ready", and the sender's "go". The instance acts only on the "go", which
/// a sender that stopped waiting never sends: a hand-over reported as failed
/// never happens later.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        primary,     ///< this process is the running instance now
        anotherRuns, ///< another instance listens on the socket
        failed,      ///< the socket could not be made (see `failure`)
    };

    /// How a hand-over ended.
    enum class Delivery {
        done,          ///< the instance has the action and performs it
        nobodyListens, ///< no instance runs
        noAnswer,      ///< an instance runs but did not take it in time; it will not perform it
    };

    /// `socketPath` is where the socket lives (see `instanceSocketPlace`). A
    /// sender that has not finished its exchange after `exchangeLimit` is
    /// dropped.
    explicit SingleInstance(QString socketPath,
                            std::chrono::milliseconds exchangeLimit = std::chrono::seconds(2),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Becomes the running instance unless another one listens.
    Claim claim();
    /// Why the claim failed, as a sentence; empty otherwise.
    QString failure() const { return m_failure; }

    /// Hands an action to the instance listening at `socketPath`.
    static Delivery send(const QString& socketPath, ShellAction action,
                         std::chrono::milliseconds timeout = std::chrono::seconds(3));

signals:
    /// Another start handed over an action (delivered on the main thread).
    void received(quadrel::ShellAction action);

private:
    void accept();

    QString m_socketPath;
    std::chrono::milliseconds m_exchangeLimit;
    QString m_failure;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace quadrel
