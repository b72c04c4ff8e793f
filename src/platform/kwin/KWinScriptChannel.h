#pragma once

#include <QDBusConnection>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QThread;

namespace quadrel {

class KWinScriptEndpoint;
struct KWinScriptExchange;

/// Quadrel's script inside KWin, and the conversation with it over the
/// session bus. The script asks for its next request with the answer to the
/// last (Quadrel holds that call until it has one), and tells of what happens
/// in KWin in calls of their own. The object that takes those calls lives on
/// a thread of its own, so a request may block any thread, the main one too.
/// It accepts calls only from KWin's own connection.
class KWinScriptChannel : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    using Deadline = Clock::time_point;

    /// Connects to the bus at `busAddress` (empty: the session bus), loads
    /// the script at `scriptPath` into the KWin that owns org.kde.KWin there
    /// and waits until the script has called back. Null, with the sentence
    /// that says why in `problem`, when any of it fails.
    static std::unique_ptr<KWinScriptChannel> open(const QString& busAddress,
                                                   const QString& scriptPath,
                                                   std::chrono::milliseconds timeout,
                                                   QString* problem = nullptr);
    /// Unloads the script.
    ~KWinScriptChannel() override;

    /// Sends a request (an object with "op" and its arguments) and waits for
    /// its result until `deadline`; none when none came (or KWin has gone).
    /// A request that could not be handed over in time is never run.
    std::optional<QJsonValue> request(QJsonObject request, Deadline deadline);

    /// The KWin scripting API the script found: 5 or 6.
    int apiVersion() const { return m_apiVersion; }
    /// The plugin name the script is loaded under.
    const QString& pluginName() const { return m_pluginName; }
    /// KWin went away, or its script did.
    bool isLost() const;
    /// The connection, for KWin's own calls.
    QDBusConnection connection() const { return m_connection; }

    /// How many things the script has told of (frames of the windows being
    /// placed, activations, …); waits until it has told of more than `seen`,
    /// or `wake`.
    std::uint64_t notices() const;
    std::uint64_t waitForNotice(std::uint64_t seen, Deadline wake) const;

signals:
    /// Something the script told of ("activated", "closed", "frame",
    /// "maximized", "screens"), with its window id. Emitted on the
    /// channel's own thread: connect queued.
    void told(const QString& event, const QString& window);
    /// KWin or the script went away.
    void lost();

private:
    KWinScriptChannel();
    bool load(const QString& scriptPath, std::chrono::milliseconds timeout, QString* problem);
    void unload();

    QDBusConnection m_connection;
    QString m_connectionName;
    QString m_pluginName;
    int m_apiVersion = 0;
    std::shared_ptr<KWinScriptExchange> m_exchange;
    std::unique_ptr<QThread> m_thread;
    KWinScriptEndpoint* m_endpoint = nullptr;
};

} // namespace quadrel
