#include "platform/kwin/KWinPlatform.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

/// "KWin version: 5.27.5" from KWin's support information.
QString readVersion(const QDBusConnection& connection) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
        QStringLiteral("supportInformation"));
    const QDBusMessage reply = connection.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    static const QRegularExpression version(QStringLiteral("KWin version: ([0-9][0-9.]{0,15})"));
    return version.match(reply.arguments().front().toString().left(4096)).captured(1);
}

} // namespace

QString kwinScriptLocation() {
    const QString relative = QStringLiteral("quadrel/kwin/window-control.js");
    const QString buildFolder = QDir::cleanPath(QStringLiteral(QUADREL_BUILD_DIR));
    const QString build = buildFolder + QStringLiteral("/data/") + relative;
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath());
    const bool fromBuildTree = program.startsWith(buildFolder + QLatin1Char('/'));
    if (fromBuildTree && QFileInfo(build).isFile())
        return build;
    const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (!installed.isEmpty())
        return installed;
    return QFileInfo(build).isFile() ? build : QString();
}

std::unique_ptr<KWinPlatform> KWinPlatform::open(const QString& busAddress,
                                                 QString* problem,
                                                 const QString& scriptPath) {
    std::shared_future<DesktopEntryIndex> entries =
        std::async(std::launch::async, [] { return DesktopEntryIndex::installed(); }).share();
    std::shared_ptr<KWinScriptChannel> channel = KWinScriptChannel::open(
        busAddress, scriptPath.isEmpty() ? kwinScriptLocation() : scriptPath, 5s, problem);
    if (!channel)
        return nullptr;
    std::unique_ptr<KWinPlatform> platform(new KWinPlatform);
    platform->m_channel = channel;
    platform->m_version = readVersion(channel->connection());
    platform->m_windowSystem =
        std::make_unique<KWinWindowSystem>(channel, std::move(entries));
    platform->m_screens = std::make_unique<KWinScreens>(channel);
    return platform;
}

KWinPlatform::~KWinPlatform() {
    // They listen to the channel; it goes last.
    m_screens.reset();
    m_windowSystem.reset();
    m_channel.reset();
}

} // namespace quadrel
