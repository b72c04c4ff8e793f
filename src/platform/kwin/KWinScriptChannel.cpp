#include "platform/kwin/KWinScriptChannel.h"

#include "platform/Backoff.h"
#include "platform/ProgramData.h"

#include <QBasicTimer>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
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
#include <map>
#include <mutex>
#include <variant>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString endpointPath = QStringLiteral("/io/github/quadrel/KWinScript");
const QString endpointInterface = QStringLiteral("io.github.quadrel.KWinScript");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString idleRequest = QStringLiteral("{\"op\":\"idle\",\"serial\":0}");
/// Longest message the script may send, in bytes of text.
constexpr qsizetype longestMessage = 16 * 1024 * 1024;
/// Longest script file read.
constexpr qint64 longestScript = 256 * 1024;
/// The pauses between tries to load the script again.
constexpr Backoff reloadPauses{250ms, 30s};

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

/// What the requesting threads, the endpoint's thread and the keeper share.
struct KWinScriptExchange {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    QDBusConnection connection{QString()};
    /// The unique name of KWin's connection: the only caller accepted.
    QString kwinOwner;
    bool kwinGone = false;
    /// The script loaded last; calls of earlier ones are refused.
    int generation = 0;
    /// The loop of that script runs.
    bool running = false;
    bool reloadWanted = false;
    bool closing = false;
    /// The script's call waiting for its next request.
    std::optional<QDBusMessage> parked;
    std::deque<std::pair<quint64, QString>> queued;
    /// Requests handed to the loop whose answers have not come.
    std::map<quint64, QString> handed;
    /// Requests waiting for their answers, with the answer once it came.
    QHash<quint64, std::optional<QJsonValue>> waiting;
    quint64 serial = 0;
    /// Counts the answers given to the loop's calls; the loop owes a call
    /// after each until it makes one.
    quint64 handovers = 0;
    bool owesCall = false;
    std::optional<int> hello;
    std::uint64_t notices = 0;
    int loads = 0;

    /// Hands the script its next request (mutex held); `probe` then checks
    /// that the loop asks again.
    void send(const QString& request, const std::function<void(quint64)>& probe) {
        const QDBusMessage call = *std::exchange(parked, std::nullopt);
        connection.send(call.createReply(request));
        owesCall = true;
        probe(++handovers);
    }

    /// The loop is gone (mutex held): what was handed to it and never
    /// answered goes back to the front of the queue, for the next script.
    /// Whether it ran until now.
    bool loseLoop() {
        const bool was = running;
        running = false;
        owesCall = false;
        parked.reset();
        for (auto it = handed.rbegin(); it != handed.rend(); ++it)
            if (waiting.contains(it->first))
                queued.emplace_front(it->first, it->second);
        handed.clear();
        changed.notify_all();
        return was;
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
        QString kwinOwner;
        {
            std::lock_guard lock(m_exchange->mutex);
            kwinOwner = m_exchange->kwinOwner;
        }
        if (message.service() != kwinOwner) {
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

    /// Starts the timer that answers a held call, on this thread.
    void holdCall() { m_idle.start(int(m_channel->m_options.idleAnswer.count()), this); }
    /// Stops the timer on its own thread, before that ends.
    void stop() { m_idle.stop(); }

    /// Asks KWin something after the loop was handed `handover`: KWin
    /// answers calls in order, and the script asks again from within its
    /// handling of the answer, so a loop that runs has asked before KWin's
    /// answer comes back. One that has not is lost.
    void probe(quint64 handover, int generation) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kwinService, QStringLiteral("/Scripting"),
                                           scriptingInterface, QStringLiteral("isScriptLoaded"));
        call.setArguments({m_channel->m_options.scriptName});
        auto* watcher = new QDBusPendingCallWatcher(m_exchange->connection.asyncCall(call), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                         [this, watcher, handover, generation] {
                             watcher->deleteLater();
                             probed(watcher->isError() ? std::optional<QDBusError>(watcher->error())
                                                       : std::nullopt,
                                    handover, generation);
                         });
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != m_idle.timerId())
            return;
        m_idle.stop();
        std::lock_guard lock(m_exchange->mutex);
        if (m_exchange->parked)
            m_exchange->send(idleRequest, prober());
    }

private:
    std::function<void(quint64)> prober() {
        const int generation = m_exchange->generation;
        return [this, generation](quint64 handover) {
            QMetaObject::invokeMethod(
                this, [this, handover, generation] { probe(handover, generation); },
                Qt::QueuedConnection);
        };
    }

    void probed(const std::optional<QDBusError>& error, quint64 handover, int generation) {
        {
            std::lock_guard lock(m_exchange->mutex);
            const bool stillOwed = m_exchange->owesCall && m_exchange->handovers == handover &&
                                   m_exchange->generation == generation && m_exchange->running;
            if (!stillOwed)
                return;
            // Any answer of KWin's own counts, an error too; the bus's do not.
            const auto type = error ? error->type() : QDBusError::NoError;
            if (type == QDBusError::NoReply || type == QDBusError::Timeout) {
                // KWin is held up: it will answer once it runs again.
                QMetaObject::invokeMethod(
                    this, [this, handover, generation] { probe(handover, generation); },
                    Qt::QueuedConnection);
                return;
            }
            // KWin went away: the watch on its name tells.
            if (type == QDBusError::ServiceUnknown || type == QDBusError::Disconnected)
                return;
            m_exchange->loseLoop();
            m_exchange->reloadWanted = true;
        }
        emit m_channel->lost();
    }

    void takeNext(const QDBusMessage& message, const QJsonObject& answer) {
        message.setDelayedReply(true);
        std::lock_guard lock(m_exchange->mutex);
        // A script loaded before the current one ends its loop here.
        if (answer.value(QLatin1String("generation")).toString() !=
            QString::number(m_exchange->generation)) {
            m_exchange->connection.send(message.createErrorReply(
                QDBusError::AccessDenied, QStringLiteral("A newer script has taken over.")));
            return;
        }
        if (const QJsonValue hello = answer.value(QLatin1String("hello")); hello.isObject())
            m_exchange->hello = hello.toObject().value(QLatin1String("api")).toInt();
        m_exchange->owesCall = false;
        const QJsonValue serial = answer.value(QLatin1String("serial"));
        if (serial.isDouble()) {
            const auto key = quint64(serial.toDouble());
            m_exchange->handed.erase(key);
            const auto found = m_exchange->waiting.find(key);
            if (found != m_exchange->waiting.end())
                *found = answer.contains(QLatin1String("result"))
                             ? answer.value(QLatin1String("result"))
                             : QJsonValue(QJsonValue::Undefined);
        }
        // An earlier held call is answered before this one takes its place.
        if (m_exchange->parked)
            m_exchange->connection.send(
                std::exchange(m_exchange->parked, std::nullopt)->createReply(idleRequest));
        m_exchange->parked = message;
        if (!m_exchange->queued.empty() && m_exchange->running) {
            auto [key, request] = m_exchange->queued.front();
            m_exchange->queued.pop_front();
            m_exchange->handed.emplace(key, request);
            m_exchange->send(request, prober());
        } else {
            holdCall();
        }
        m_exchange->changed.notify_all();
    }

    void takeNotice(const QDBusMessage& message, const QJsonObject& notice) {
        m_exchange->connection.send(message.createReply());
        {
            std::lock_guard lock(m_exchange->mutex);
            if (notice.value(QLatin1String("generation")).toString() !=
                QString::number(m_exchange->generation))
                return;
            ++m_exchange->notices;
            m_exchange->changed.notify_all();
        }
        const QString event = notice.value(QLatin1String("event")).toString().left(32);
        const QString window = notice.value(QLatin1String("id")).toString().left(16);
        if (!event.isEmpty())
            emit m_channel->told(event, window);
    }

    std::shared_ptr<KWinScriptExchange> m_exchange;
    KWinScriptChannel* m_channel;
    QBasicTimer m_idle;
};

KWinScriptChannel::KWinScriptChannel(Options options)
    : m_options(std::move(options))
    , m_connection(QString())
    , m_exchange(std::make_shared<KWinScriptExchange>()) {}

std::unique_ptr<KWinScriptChannel> KWinScriptChannel::open(const Options& options,
                                                           QString* problem) {
    auto say = [&](const QString& sentence) {
        if (problem)
            *problem = sentence;
        return nullptr;
    };
    // KWin runs the script with all its rights: only a file nobody else can change.
    if (options.scriptPath.isEmpty())
        return say(QStringLiteral("Quadrel's KWin script is not installed beside it "
                                  "(quadrel/kwin/window-control.js)."));
    const auto read = readOwnedFile(options.scriptPath, longestScript, ::geteuid());
    if (const auto* why = std::get_if<QString>(&read))
        return say(QStringLiteral("Quadrel did not load its KWin script: %1").arg(*why));

    std::unique_ptr<KWinScriptChannel> channel(new KWinScriptChannel(options));
    channel->m_script = std::get<QByteArray>(read);
    const int number = ++channelsOpened;
    channel->m_connectionName = QStringLiteral("quadrel-kwin-%1").arg(number);
    channel->m_connection =
        options.busAddress.isEmpty()
            ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, channel->m_connectionName)
            : QDBusConnection::connectToBus(options.busAddress, channel->m_connectionName);
    if (!channel->m_connection.isConnected())
        return say(QStringLiteral("Quadrel could not connect to the session bus, through which "
                                  "it controls windows in KDE Plasma."));
    static const QRegularExpression uniqueName(QStringLiteral("^:[0-9]+\\.[0-9]+$"));
    if (!uniqueName.match(channel->m_connection.baseService()).hasMatch())
        return say(QStringLiteral("The session bus gave Quadrel an unexpected name."));
    channel->m_exchange->connection = channel->m_connection;

    channel->m_thread = new QThread(channel.get());
    channel->m_thread->setObjectName(QStringLiteral("KWin script"));
    channel->m_endpoint = new KWinScriptEndpoint(channel->m_exchange, channel.get());
    channel->m_endpoint->moveToThread(channel->m_thread);
    channel->m_thread->start();
    if (!channel->m_connection.registerVirtualObject(endpointPath, channel->m_endpoint))
        return say(QStringLiteral("Quadrel could not offer its window-control object on the "
                                  "session bus."));
    // A new KWin (or none) is followed on the endpoint's thread, whatever
    // the thread that opened the channel does.
    KWinScriptChannel* self = channel.get();
    QMetaObject::invokeMethod(
        channel->m_endpoint,
        [self] {
            auto* watcher =
                new QDBusServiceWatcher(kwinService, self->m_connection,
                                        QDBusServiceWatcher::WatchForOwnerChange, self->m_endpoint);
            connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, self->m_endpoint,
                    [self](const QString&, const QString&, const QString& owner) {
                        bool wasRunning = false;
                        {
                            std::lock_guard lock(self->m_exchange->mutex);
                            self->m_exchange->kwinGone = owner.isEmpty();
                            self->m_exchange->reloadWanted = !owner.isEmpty();
                            wasRunning = self->m_exchange->loseLoop();
                        }
                        if (wasRunning)
                            emit self->lost();
                    });
        },
        Qt::BlockingQueuedConnection);

    if (!channel->load(problem))
        return nullptr;
    channel->m_keeper = std::thread([self] { self->keep(); });
    return channel;
}

bool KWinScriptChannel::load(QString* problem) {
    auto say = [&](const QString& sentence) {
        if (problem)
            *problem = sentence;
        return false;
    };
    const Deadline deadline = Clock::now() + m_options.timeout;
    // KWin's connection is the only one the endpoint answers.
    QDBusMessage owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    owner.setArguments({kwinService});
    const QDBusMessage ownerReply = m_connection.call(owner, QDBus::Block, remaining(deadline));
    const bool hasOwner =
        ownerReply.type() == QDBusMessage::ReplyMessage && !ownerReply.arguments().isEmpty();
    int generation = 0;
    {
        std::lock_guard lock(m_exchange->mutex);
        m_exchange->kwinGone = !hasOwner;
        if (!hasOwner)
            m_exchange->changed.notify_all();
        else
            m_exchange->kwinOwner = ownerReply.arguments().front().toString();
        generation = ++m_exchange->generation;
        m_exchange->hello.reset();
        m_exchange->loseLoop();
    }
    if (!hasOwner)
        return say(QStringLiteral("KWin is not running on the session bus (org.kde.KWin), so "
                                  "Quadrel cannot arrange windows in this session."));

    // The script as shipped, told which connection to call, which load it
    // is and which process Quadrel's own windows belong to.
    QByteArray text = m_script;
    text.replace("@QUADREL_SERVICE@", m_connection.baseService().toLatin1());
    text.replace("@QUADREL_GENERATION@", QByteArray::number(generation));
    text.replace("@QUADREL_PID@", QByteArray::number(::getpid()));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QTemporaryFile copy(folder + QStringLiteral("/quadrel-kwin-XXXXXX.js"));
    copy.setAutoRemove(true);
    if (!copy.open() || copy.write(text) != text.size() || !copy.flush())
        return say(QStringLiteral("Quadrel could not write its KWin script to %1.").arg(folder));

    // A copy already loaded under the name, by an earlier Quadrel or before
    // the loop was lost, goes first.
    callKWin(m_connection, QStringLiteral("/Scripting"), scriptingInterface,
             QStringLiteral("unloadScript"), {m_options.scriptName}, deadline);
    const auto loaded =
        callKWin(m_connection, QStringLiteral("/Scripting"), scriptingInterface,
                 QStringLiteral("loadScript"), {copy.fileName(), m_options.scriptName}, deadline);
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
    m_exchange->changed.wait_until(lock, deadline, [&] {
        return m_exchange->hello.has_value() || m_exchange->closing ||
               m_exchange->generation != generation;
    });
    if (!m_exchange->hello || m_exchange->generation != generation) {
        lock.unlock();
        unload();
        return say(QStringLiteral("Quadrel's window-control script did not start in KWin."));
    }
    m_apiVersion = *m_exchange->hello;
    m_exchange->running = true;
    ++m_exchange->loads;
    m_exchange->owesCall = false;
    // What was asked for meanwhile goes to the new loop.
    if (m_exchange->parked && !m_exchange->queued.empty()) {
        auto [key, request] = m_exchange->queued.front();
        m_exchange->queued.pop_front();
        handOver(key, request);
    }
    m_exchange->changed.notify_all();
    return true;
}

void KWinScriptChannel::keep() {
    // The first try after a loss is at once.
    auto pause = std::chrono::milliseconds(0);
    Backoff pauses = reloadPauses;
    std::unique_lock lock(m_exchange->mutex);
    for (;;) {
        m_exchange->changed.wait(lock,
                                 [&] { return m_exchange->closing || m_exchange->reloadWanted; });
        if (m_exchange->closing)
            return;
        // A script that fails again and again is not loaded in a tight loop.
        if (m_exchange->changed.wait_for(lock, pause, [&] { return m_exchange->closing; }))
            return;
        m_exchange->reloadWanted = false;
        lock.unlock();
        const bool loaded = load(nullptr);
        if (loaded)
            emit restored();
        lock.lock();
        if (loaded) {
            pause = std::chrono::milliseconds(0);
            pauses.reset();
        } else {
            pause = pauses.next();
            // With no KWin, the next one to come starts the next try.
            m_exchange->reloadWanted = m_exchange->reloadWanted || !m_exchange->kwinGone;
        }
    }
}

void KWinScriptChannel::unload() {
    callKWin(m_connection, QStringLiteral("/Scripting"), scriptingInterface,
             QStringLiteral("unloadScript"), {m_options.scriptName}, Clock::now() + 1s);
}

KWinScriptChannel::~KWinScriptChannel() {
    {
        std::lock_guard lock(m_exchange->mutex);
        m_exchange->closing = true;
        m_exchange->changed.notify_all();
    }
    if (m_keeper.joinable())
        m_keeper.join();
    bool loaded = false;
    {
        std::lock_guard lock(m_exchange->mutex);
        loaded = m_exchange->hello && !m_exchange->kwinGone;
        ++m_exchange->generation;
        if (m_exchange->parked)
            m_exchange->connection.send(
                std::exchange(m_exchange->parked, std::nullopt)->createReply(idleRequest));
        m_exchange->running = false;
        m_exchange->changed.notify_all();
    }
    if (loaded)
        unload();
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

namespace {

/// The request as the script reads it, numbered.
QString numbered(QJsonObject request, quint64 serial) {
    request.insert(QStringLiteral("serial"), double(serial));
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

} // namespace

void KWinScriptChannel::handOver(quint64 serial, const QString& text) {
    if (!m_exchange->parked || !m_exchange->running) {
        m_exchange->queued.emplace_back(serial, text);
        return;
    }
    m_exchange->handed.emplace(serial, text);
    KWinScriptEndpoint* endpoint = m_endpoint;
    const int generation = m_exchange->generation;
    m_exchange->send(text, [endpoint, generation](quint64 handover) {
        QMetaObject::invokeMethod(
            endpoint, [endpoint, handover, generation] { endpoint->probe(handover, generation); },
            Qt::QueuedConnection);
    });
}

std::optional<QJsonValue> KWinScriptChannel::request(QJsonObject request, Deadline deadline) {
    std::unique_lock lock(m_exchange->mutex);
    if (m_exchange->kwinGone || m_exchange->closing)
        return std::nullopt;
    const quint64 serial = ++m_exchange->serial;
    m_exchange->waiting.insert(serial, std::nullopt);
    handOver(serial, numbered(std::move(request), serial));
    m_exchange->changed.wait_until(lock, deadline, [&] {
        return m_exchange->kwinGone || m_exchange->closing ||
               m_exchange->waiting.value(serial).has_value();
    });
    const std::optional<QJsonValue> answer = m_exchange->waiting.take(serial);
    // Not handed over in time: never run.
    std::erase_if(m_exchange->queued, [&](const auto& queued) { return queued.first == serial; });
    m_exchange->handed.erase(serial);
    return answer;
}

void KWinScriptChannel::post(QJsonObject request) {
    std::lock_guard lock(m_exchange->mutex);
    if (m_exchange->kwinGone || m_exchange->closing)
        return;
    const quint64 serial = ++m_exchange->serial;
    handOver(serial, numbered(std::move(request), serial));
}

bool KWinScriptChannel::isLost() const {
    std::lock_guard lock(m_exchange->mutex);
    return !m_exchange->running;
}

bool KWinScriptChannel::isKWinGone() const {
    std::lock_guard lock(m_exchange->mutex);
    return m_exchange->kwinGone;
}

int KWinScriptChannel::loads() const {
    std::lock_guard lock(m_exchange->mutex);
    return m_exchange->loads;
}

std::uint64_t KWinScriptChannel::notices() const {
    std::lock_guard lock(m_exchange->mutex);
    return m_exchange->notices;
}

std::uint64_t KWinScriptChannel::waitForNotice(std::uint64_t seen, Deadline wake) const {
    std::unique_lock lock(m_exchange->mutex);
    m_exchange->changed.wait_until(lock, wake, [&] {
        return m_exchange->notices != seen || !m_exchange->running || m_exchange->kwinGone;
    });
    return m_exchange->notices;
}

} // namespace quadrel
