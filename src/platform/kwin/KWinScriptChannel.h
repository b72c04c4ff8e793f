#pragma once

#include <QDBusConnection>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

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
///
/// The conversation is kept alive: a script whose loop stopped asking (KWin
/// drops it on any failed call), a script unloaded by someone else, or a new
/// KWin (Plasma restarts a crashed one) has the script loaded again, under
/// the same name, with growing pauses between failed tries; `lost` and
/// `restored` follow it.
class KWinScriptChannel : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    using Deadline = Clock::time_point;

    /// The name the script is loaded under: one Quadrel runs in a session,
    /// and a copy left by one that crashed is replaced.
    static inline const QString sessionScriptName = QStringLiteral("quadrel-window-control");

    struct Options {
        /// The bus KWin is on; empty: the session bus.
        QString busAddress;
        QString scriptPath;
        /// The plugin name in KWin.
        QString scriptName = sessionScriptName;
        /// How long each loading may take, the first included.
        std::chrono::milliseconds timeout{5000};
        /// How long a call of the script's is held before it is answered
        /// "idle" (KWin gives up on a call after 25 s).
        std::chrono::milliseconds idleAnswer{20000};
    };

    /// Reads the script at `scriptPath` (only one nobody else can change),
    /// connects to the bus, loads the script into the KWin that owns
    /// org.kde.KWin there and waits until the script has called back. Null,
    /// with the sentence that says why in `problem`, when any of it fails.
    static std::unique_ptr<KWinScriptChannel> open(const Options& options,
                                                   QString* problem = nullptr);
    /// Unloads the script.
    ~KWinScriptChannel() override;

    /// Sends a request (an object with "op" and its arguments) and waits for
    /// its result until `deadline`; none when none came (or KWin has gone).
    /// A request that could not be handed over in time is never run; one
    /// made while the script is loaded again waits for it.
    std::optional<QJsonValue> request(QJsonObject request, Deadline deadline);
    /// Sends a request whose answer nobody waits for; never blocks.
    void post(QJsonObject request);

    /// The KWin scripting API the script found: 5 or 6.
    int apiVersion() const { return m_apiVersion; }
    /// The plugin name the script is loaded under.
    const QString& pluginName() const { return m_options.scriptName; }
    /// The script's loop does not run now (it is being loaded again, or KWin has gone).
    bool isLost() const;
    /// No KWin owns org.kde.KWin: requests fail at once.
    bool isKWinGone() const;
    /// How many times the script has been loaded, the first included.
    int loads() const;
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
    /// The script's loop stopped, or KWin went away. From another thread.
    void lost();
    /// The script runs again. From another thread.
    void restored();

private:
    friend class KWinScriptEndpoint;

    explicit KWinScriptChannel(Options options);
    /// Loads the script (again) and waits for its first call.
    bool load(QString* problem);
    /// Loads the script again whenever its loop is lost, until the channel goes.
    void keep();
    void unload();
    /// Hands a numbered request to the loop, or queues it (mutex held).
    void handOver(quint64 serial, const QString& text);

    Options m_options;
    QByteArray m_script;
    QDBusConnection m_connection;
    QString m_connectionName;
    std::atomic<int> m_apiVersion = 0;
    std::shared_ptr<KWinScriptExchange> m_exchange;
    /// The endpoint's thread; a child, so that it moves with the channel.
    QThread* m_thread = nullptr;
    KWinScriptEndpoint* m_endpoint = nullptr;
    std::thread m_keeper;
};

} // namespace quadrel
