/*
 * Builds the window system and screens in two phases, so that the waiting can happen away from the
 * thread the objects live on. The first phase gathers a channel, the version reply, a desktop
 * entry index still loading and, for i3, an X connection. The second reads flavour and version
 * from that reply and hands one channel and one event source to both objects.
 */
#include "platform/i3ipc/I3IpcPlatform.h"

#include "platform/x11/PropertyDecoders.h"
#include "platform/x11/XcbConnection.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

/// The process an X window names in _NET_WM_PID, over a connection of its own.
I3WindowSystem::ProcessOfXWindow processesOver(std::shared_ptr<XcbConnection> connection) {
    // Without an X connection, as under sway, the caller gets an empty function, not one that
    // returns 0.
    if (!connection)
        return {};
    // The captured pointer keeps the X connection open as long as any copy of this function
    // exists.
    return [connection](std::uint32_t window) -> std::int32_t {
        const auto reply = connection->reply<xcb_get_property_reply_t>(
            requestProperty(*connection, window, connection->atom(X11Atom::_NET_WM_PID), 1),
            std::chrono::steady_clock::now() + 200ms);
        if (!reply)
            return 0;
        const auto pid = decodeCardinal(propertyValues(reply.reply.get()));
        // 0 stands for an unknown process. A value such as 4294967295 would turn negative in the
        // cast, so it gives 0 too.
        return pid && *pid > 0 && *pid <= INT32_MAX ? std::int32_t(*pid) : 0;
    };
}

} // namespace

I3IpcPlatform::Connection I3IpcPlatform::connect(const QString& socketPath,
                                                 const QByteArray& xDisplay,
                                                 std::chrono::milliseconds timeout) {
    Connection connection;
    // Started before the version request so that both run at once. The future comes from
    // std::async: the last copy to go blocks until the loading is done.
    connection.entries =
        std::async(std::launch::async, [] { return DesktopEntryIndex::installed(); }).share();
    connection.channel = std::make_shared<I3IpcChannel>(socketPath);
    connection.version = connection.channel->request(I3IpcMessage::getVersion, {},
                                                     std::chrono::steady_clock::now() + timeout);
    // sway names the process of every window; i3 leaves it to the X window.
    if (connection.version && parseI3Flavour(*connection.version) == I3Flavour::i3)
        connection.xConnection = XcbConnection::open(xDisplay);
    return connection;
}

std::unique_ptr<I3IpcPlatform> I3IpcPlatform::open(Connection connection, Events events,
                                                   QString* problem) {
    if (!connection.version) {
        // The text is empty when the compositor merely stayed silent.
        if (problem)
            *problem = connection.channel->refusal();
        return nullptr;
    }
    const QByteArray& version = *connection.version;
    std::unique_ptr<I3IpcPlatform> platform(new I3IpcPlatform);
    platform->m_channel = connection.channel;
    platform->m_version = QJsonDocument::fromJson(version)
                              .object()
                              .value(QLatin1String("human_readable"))
                              .toString()
                              .left(64);
    const I3Flavour flavour = parseI3Flavour(version);
    // Unwatched, the event pointer stays null, and both objects below receive it so.
    if (events == Events::watched)
        platform->m_events = std::make_shared<I3IpcEvents>(connection.channel->socketPath());
    platform->m_windowSystem = std::make_unique<I3WindowSystem>(
        connection.channel, flavour, platform->m_events,
        processesOver(std::move(connection.xConnection)), std::move(connection.entries));
    platform->m_screens = std::make_unique<I3Screens>(connection.channel, platform->m_events);
    return platform;
}

std::unique_ptr<I3IpcPlatform> I3IpcPlatform::open(const QString& socketPath, Events events,
                                                   const QByteArray& xDisplay, QString* problem) {
    return open(connect(socketPath, xDisplay, 1s), events, problem);
}

I3IpcPlatform::~I3IpcPlatform() {
    // They listen to the events; those go last.
    m_screens.reset();
    m_windowSystem.reset();
    m_events.reset();
}

} // namespace quadrel
