/*
 * Opens the KWin backend in two steps that hand over a Connected value. The first, connect, does
 * the blocking work: it loads the script, then asks KWin for its version over the same connection.
 * The second, finish, only builds the window system and screens, which share that one channel. The
 * open overloads run both on the calling thread.
 */
#include "platform/kwin/KWinPlatform.h"

#include "platform/ProgramData.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

#include <atomic>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

std::atomic<int> platformsOpened{0};

/// "KWin version: 5.27.5" from KWin's support information.
QString readVersion(const QDBusConnection& connection) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
        QStringLiteral("supportInformation"));
    // Waits at most a second; a failure leaves the version empty and does not fail the connection.
    const QDBusMessage reply = connection.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    static const QRegularExpression version(QStringLiteral("KWin version: ([0-9][0-9.]{0,15})"));
    return version.match(reply.arguments().front().toString().left(4096)).captured(1);
}

} // namespace

QString kwinScriptLocation() {
    return runningProgram().locate(QStringLiteral("quadrel/kwin/window-control.js"));
}

std::variant<KWinPlatform::Connected, QString>
KWinPlatform::connect(KWinScriptChannel::Options options, QThread* home) {
    Connected connected;
    // Started first, so the index is built while the script loads. On an early return, dropping
    // the last future of std::async still waits for that work to end.
    connected.entries =
        std::async(std::launch::async, [] { return DesktopEntryIndex::installed(); }).share();
    if (options.scriptPath.isEmpty())
        options.scriptPath = kwinScriptLocation();
    QString problem;
    connected.channel = KWinScriptChannel::open(options, &problem);
    if (!connected.channel)
        return problem;
    connected.version = readVersion(connected.channel->connection());
    // Qt lets an object be pushed only from the thread it lives on, so this has to happen here and
    // not in finish.
    if (home && home != QThread::currentThread())
        connected.channel->moveToThread(home);
    return connected;
}

std::unique_ptr<KWinPlatform> KWinPlatform::finish(Connected connected) {
    std::unique_ptr<KWinPlatform> platform(new KWinPlatform);
    platform->m_channel = std::move(connected.channel);
    platform->m_version = std::move(connected.version);
    platform->m_windowSystem =
        std::make_unique<KWinWindowSystem>(platform->m_channel, std::move(connected.entries));
    platform->m_screens = std::make_unique<KWinScreens>(platform->m_channel);
    return platform;
}

std::unique_ptr<KWinPlatform> KWinPlatform::open(const KWinScriptChannel::Options& options,
                                                 QString* problem) {
    auto connected = connect(options, QThread::currentThread());
    if (const auto* why = std::get_if<QString>(&connected)) {
        if (problem)
            *problem = *why;
        return nullptr;
    }
    return finish(std::get<Connected>(std::move(connected)));
}

std::unique_ptr<KWinPlatform> KWinPlatform::open(const QString& busAddress, QString* problem,
                                                 const QString& scriptPath) {
    // In process 4242 the first opening is named quadrel-4242-1 and the second quadrel-4242-2.
    // Loading first unloads whatever has the same name, so a shared name would make one platform
    // remove another's script.
    return open(
        {.busAddress = busAddress,
         .scriptPath = scriptPath,
         .scriptName = QStringLiteral("quadrel-%1-%2").arg(::getpid()).arg(++platformsOpened)},
        problem);
}

KWinPlatform::~KWinPlatform() {
    // They listen to the channel; it goes last.
    m_screens.reset();
    m_windowSystem.reset();
    m_channel.reset();
}

} // namespace quadrel
