#include "platform/kwin/KWinScriptChannel.h"

#include <QBasicTimer>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimerEvent>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString endpointPath = QStringLiteral("/io/github/quadrel/KWinScript");
const QString endpointInterface = QStringLiteral("io.github.quadrel.KWinScript");
/// The script's D-Bus calls time out after 25 s: a held call is answered before.
constexpr auto idleAnswer = 20s;
/// Longest message the script may send, in bytes of text.
constexpr qsizetype longestMessage = 16 * 1024 * 1024;
/// Longest script file read.
constexpr qint64 longestScript = 256 * 1024;

int remaining(KWinScriptChannel::Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - KWinScriptChannel::Clock::now());
    return int(std::clamp<std::int64_t>(left.count(), 1, 60000));
}

/// One blocking call to KWin; none when it failed or did not answer in time.
std::optional<QDBusMessage> callKWin(const QDBusConnection& connection, const QString& path,
                                     const QString& interface, const QString& method,
                                     const QVariantList& arguments,
                                     KWinScriptChannel::Deadline deadline) {
    QDBusMessage call = QDBusMessage::createMethodCall(kwinService, path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = connection.call(call, QDBus::Block, remaining(deadline));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

std::atomic<int> channelsOpened{0};

} // namespace

/// What the requesting threads and the endpoint's thread share.
struct KWinScriptExchange {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    QDBusConnection connection{QString()};
    /// The unique name of KWin's connection: the only caller accepted.
    QString kwinOwner;
    /// The script's call waiting for its next request.
    std::optional<QDBusMessage> parked;
    std::deque<std::pair<quint64, QString>> queued;
    /// Requests waiting for their answers, with the answer once it came.
    QHash<quint64, std::optional<QJsonValue>> waiting;
    quint64 serial = 0;
    std::optional<int> hello;
    bool lost = false;
    std::uint64_t notices = 0;

    /// Hands the script its next request (mutex held).
    void send(const QString& request) {
        const QDBusMessage call = *std::exchange(parked, std::nullopt);
        connection.send(call.createReply(request));
    }
};

/// The object on the bus the script calls. Lives on the channel's thread.
class KWinScriptEndpoint : public QDBusVirtualObject {
public:
    KWinScriptEndpoint(std::shared_ptr<KWinScriptExchange> exchange, KWinScriptChannel* channel)
        : m_exchange(std::move(exchange))
        , m_channel(channel) {}

    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"io.github.quadrel.KWinScript\">"
                              "<method name=\"next\"><arg direction=\"in\" type=\"s\"/>"
                              "<arg direction=\"out\" type=\"s\"/></method>"
                              "<method name=\"notify\"><arg direction=\"in\" type=\"s\"/></method>"
                              "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (message.service() != m_exchange->kwinOwner) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                     QStringLiteral("Only KWin may call here.")));
            return true;
        }
        const QList<QVariant> arguments = message.arguments();
        if (message.interface() != endpointInterface || arguments.size() != 1 ||
            arguments.front().metaType() != QMetaType::fromType<QString>()) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, QString()));
            return true;
        }
        const QString text = arguments.front().toString();
        QJsonObject object;
        if (text.size() <= longestMessage)
            object = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.member() == QLatin1String("next"))
            takeNext(message, object);
        else if (message.member() == QLatin1String("notify"))
            takeNotice(message, object);
        else
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, QString()));
        return true;
    }

    /// Stops the timer on its own thread, before that ends.
    void stop() { m_idle.stop(); }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != m_idle.timerId())
            return;
        m_idle.stop();
        std::lock_guard lock(m_exchange->mutex);
        if (m_exchange->parked)
            m_exchange->send(QStringLiteral("{\"op\":\"idle\",\"serial\":0}"));
    }

private:
    void takeNext(const QDBusMessage& message, const QJsonObject& answer) {
        message.setDelayedReply(true);
        std::lock_guard lock(m_exchange->mutex);
        if (const QJsonValue hello = answer.value(QLatin1String("hello")); hello.isObject())
            m_exchange->hello = hello.toObject().value(QLatin1String("api")).toInt();
        const QJsonValue serial = answer.value(QLatin1String("serial"));
        if (serial.isDouble()) {
            const auto found = m_exchange->waiting.find(quint64(serial.toDouble()));
            if (found != m_exchange->waiting.end())
                *found = answer.contains(QLatin1String("result"))
                             ? answer.value(QLatin1String("result"))
                             : QJsonValue(QJsonValue::Undefined);
        }
        // An earlier held call is answered before this one takes its place.
        if (m_exchange->parked)
            m_exchange->send(QStringLiteral("{\"op\":\"idle\",\"serial\":0}"));
        m_exchange->parked = message;
        if (!m_exchange->queued.empty()) {
            const QString request = m_exchange->queued.front().second;
            m_exchange->queued.pop_front();
            m_exchange->send(request);
        } else {
            m_idle.start(int(std::chrono::milliseconds(idleAnswer).count()), this);
        }
        m_exchange->changed.notify_all();
    }

    void takeNotice(const QDBusMessage& message, const QJsonObject& notice) {
        m_exchange->connection.send(message.createReply());
        const QString event = notice.value(QLatin1String("event")).toString().left(32);
        const QString window = notice.value(QLatin1String("id")).toString().left(16);
        {
            std::lock_guard lock(m_exchange->mutex);
            ++m_exchange->notices;
            m_exchange->changed.notify_all();
        }
        if (!event.isEmpty())
            emit m_channel->told(event, window);
    }

    std::shared_ptr<KWinScriptExchange> m_exchange;
    KWinScriptChannel* m_channel;
    QBasicTimer m_idle;
};

KWinScriptChannel::KWinScriptChannel()
    : m_connection(QString())
    , m_exchange(std::make_shared<KWinScriptExchange>()) {}

std::unique_ptr<KWinScriptChannel> KWinScriptChannel::open(const QString& busAddress,
                                                           const QString& scriptPath,
                                                           std::chrono::milliseconds timeout,
                                                           QString* problem) {
    auto say = [&](const QString& sentence) {
        if (problem)
            *problem = sentence;
        return nullptr;
    };
    std::unique_ptr<KWinScriptChannel> channel(new KWinScriptChannel);
    const int number = ++channelsOpened;
    channel->m_connectionName = QStringLiteral("quadrel-kwin-%1").arg(number);
    channel->m_pluginName = QStringLiteral("quadrel-%1-%2").arg(::getpid()).arg(number);
    channel->m_connection =
        busAddress.isEmpty()
            ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, channel->m_connectionName)
            : QDBusConnection::connectToBus(busAddress, channel->m_connectionName);
    if (!channel->m_connection.isConnected())
        return say(QStringLiteral("Quadrel could not connect to the session bus, through which "
                                  "it controls windows in KDE Plasma."));
    if (!channel->load(scriptPath, timeout, problem))
        return nullptr;
    return channel;
}

bool KWinScriptChannel::load(const QString& scriptPath, std::chrono::milliseconds timeout,
                             QString* problem) {
    auto say = [&](const QString& sentence) {
        if (problem)
            *problem = sentence;
        return false;
    };
    const Deadline deadline = Clock::now() + timeout;
    // KWin's connection is the only one the endpoint answers.
    QDBusMessage owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    owner.setArguments({kwinService});
    const QDBusMessage ownerReply = m_connection.call(owner, QDBus::Block, remaining(deadline));
    if (ownerReply.type() != QDBusMessage::ReplyMessage || ownerReply.arguments().isEmpty())
        return say(QStringLiteral("KWin is not running on the session bus (org.kde.KWin), so "
                                  "Quadrel cannot arrange windows in this session."));
    const QString service = m_connection.baseService();
    static const QRegularExpression uniqueName(QStringLiteral("^:[0-9]+\\.[0-9]+$"));
    if (!uniqueName.match(service).hasMatch())
        return say(QStringLiteral("The session bus gave Quadrel an unexpected name."));

    m_exchange->connection = m_connection;
    m_exchange->kwinOwner = ownerReply.arguments().front().toString();
    auto* watcher = new QDBusServiceWatcher(kwinService, m_connection,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        {
            std::lock_guard lock(m_exchange->mutex);
            if (m_exchange->lost)
                return;
            m_exchange->lost = true;
            m_exchange->changed.notify_all();
        }
        emit lost();
    });

    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("KWin script"));
    m_endpoint = new KWinScriptEndpoint(m_exchange, this);
    m_endpoint->moveToThread(m_thread.get());
    m_thread->start();
    if (!m_connection.registerVirtualObject(endpointPath, m_endpoint))
        return say(QStringLiteral("Quadrel could not offer its window-control object on the "
                                  "session bus."));

    // The script as shipped, told which connection to call.
    QFile shipped(scriptPath);
    if (scriptPath.isEmpty() || !shipped.open(QIODevice::ReadOnly) ||
        shipped.size() > longestScript)
        return say(QStringLiteral("Quadrel's KWin script is not installed (quadrel/kwin/"
                                  "window-control.js)."));
    QByteArray text = shipped.read(longestScript);
    text.replace("@QUADREL_SERVICE@", service.toLatin1());
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QTemporaryFile copy(folder + QStringLiteral("/quadrel-kwin-XXXXXX.js"));
    copy.setAutoRemove(true);
    if (!copy.open() || copy.write(text) != text.size() || !copy.flush())
        return say(QStringLiteral("Quadrel could not write its KWin script to %1.").arg(folder));

    const QString scripting = QStringLiteral("org.kde.kwin.Scripting");
    // One left from an earlier run of this process id goes first.
    callKWin(m_connection, QStringLiteral("/Scripting"), scripting, QStringLiteral("unloadScript"),
             {m_pluginName}, deadline);
    const auto loaded =
        callKWin(m_connection, QStringLiteral("/Scripting"), scripting,
                 QStringLiteral("loadScript"), {copy.fileName(), m_pluginName}, deadline);
    const int id =
        loaded && !loaded->arguments().isEmpty() ? loaded->arguments().front().toInt() : -1;
    if (id < 0)
        return say(QStringLiteral("KWin did not load Quadrel's window-control script."));
    // KWin 6 names the script's object /Scripting/Script<id>, KWin 5 /<id>.
    const QString script = QStringLiteral("org.kde.kwin.Script");
    if (!callKWin(m_connection, QStringLiteral("/Scripting/Script%1").arg(id), script,
                  QStringLiteral("run"), {}, deadline) &&
        !callKWin(m_connection, QStringLiteral("/%1").arg(id), script, QStringLiteral("run"), {},
                  deadline)) {
        unload();
        return say(QStringLiteral("KWin did not run Quadrel's window-control script."));
    }
    // Alive once it has called back (KWin gives an id even for a file it cannot read).
    std::unique_lock lock(m_exchange->mutex);
    m_exchange->changed.wait_until(
        lock, deadline, [&] { return m_exchange->hello.has_value() || m_exchange->lost; });
    if (!m_exchange->hello) {
        lock.unlock();
        unload();
        return say(QStringLiteral("Quadrel's window-control script did not start in KWin."));
    }
    m_apiVersion = *m_exchange->hello;
    return true;
}

void KWinScriptChannel::unload() {
    callKWin(m_connection, QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
             QStringLiteral("unloadScript"), {m_pluginName}, Clock::now() + 1s);
}

KWinScriptChannel::~KWinScriptChannel() {
    if (m_exchange->hello && !isLost())
        unload();
    {
        std::lock_guard lock(m_exchange->mutex);
        m_exchange->lost = true;
        if (m_exchange->parked)
            m_exchange->send(QStringLiteral("{\"op\":\"idle\",\"serial\":0}"));
        m_exchange->changed.notify_all();
    }
    if (m_endpoint)
        m_connection.unregisterObject(endpointPath);
    if (m_thread) {
        QMetaObject::invokeMethod(
            m_endpoint, [endpoint = m_endpoint] { endpoint->stop(); },
            Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    }
    delete m_endpoint;
    m_connection = QDBusConnection(QString());
    m_exchange->connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_connectionName);
}

std::optional<QJsonValue> KWinScriptChannel::request(QJsonObject request, Deadline deadline) {
    std::unique_lock lock(m_exchange->mutex);
    if (m_exchange->lost)
        return std::nullopt;
    const quint64 serial = ++m_exchange->serial;
    request.insert(QStringLiteral("serial"), double(serial));
    const QString text = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    m_exchange->waiting.insert(serial, std::nullopt);
    if (m_exchange->parked)
        m_exchange->send(text);
    else
        m_exchange->queued.emplace_back(serial, text);
    m_exchange->changed.wait_until(lock, deadline, [&] {
        return m_exchange->lost || m_exchange->waiting.value(serial).has_value();
    });
    const std::optional<QJsonValue> answer = m_exchange->waiting.take(serial);
    // Not handed over in time: never run.
    std::erase_if(m_exchange->queued, [&](const auto& queued) { return queued.first == serial; });
    return answer;
}

bool KWinScriptChannel::isLost() const {
    std::lock_guard lock(m_exchange->mutex);
    return m_exchange->lost;
}

std::uint64_t KWinScriptChannel::notices() const {
    std::lock_guard lock(m_exchange->mutex);
    return m_exchange->notices;
}

std::uint64_t KWinScriptChannel::waitForNotice(std::uint64_t seen, Deadline wake) const {
    std::unique_lock lock(m_exchange->mutex);
    m_exchange->changed.wait_until(lock, wake,
                                   [&] { return m_exchange->notices != seen || m_exchange->lost; });
    return m_exchange->notices;
}

} // namespace quadrel
