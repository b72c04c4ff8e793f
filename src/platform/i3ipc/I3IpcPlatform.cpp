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
    if (!connection)
        return {};
    return [connection](std::uint32_t window) -> std::int32_t {
        const auto reply = connection->reply<xcb_get_property_reply_t>(
            requestProperty(*connection, window, connection->atom(X11Atom::_NET_WM_PID), 1),
            std::chrono::steady_clock::now() + 200ms);
        if (!reply)
            return 0;
        const auto pid = decodeCardinal(propertyValues(reply.reply.get()));
        return pid && *pid > 0 && *pid <= INT32_MAX ? std::int32_t(*pid) : 0;
    };
}

} // namespace

std::unique_ptr<I3IpcPlatform> I3IpcPlatform::open(const QString& socketPath, Events events,
                                                   const QByteArray& xDisplay) {
    std::shared_future<DesktopEntryIndex> entries =
        std::async(std::launch::async, [] { return DesktopEntryIndex::installed(); }).share();
    auto channel = std::make_shared<I3IpcChannel>(socketPath);
    const auto version =
        channel->request(I3IpcMessage::getVersion, {}, std::chrono::steady_clock::now() + 1s);
    if (!version)
        return nullptr;
    std::unique_ptr<I3IpcPlatform> platform(new I3IpcPlatform);
    platform->m_channel = channel;
    platform->m_version = QJsonDocument::fromJson(*version)
                              .object()
                              .value(QLatin1String("human_readable"))
                              .toString()
                              .left(64);
    const I3Flavour flavour = parseI3Flavour(*version);
    if (events == Events::watched)
        platform->m_events = std::make_shared<I3IpcEvents>(socketPath);
    // sway names the process of every window; i3 leaves it to the X window.
    I3WindowSystem::ProcessOfXWindow processOf;
    if (flavour == I3Flavour::i3)
        processOf = processesOver(XcbConnection::open(xDisplay));
    platform->m_windowSystem = std::make_unique<I3WindowSystem>(
        channel, flavour, platform->m_events, std::move(processOf), std::move(entries));
    platform->m_screens = std::make_unique<I3Screens>(channel, platform->m_events);
    return platform;
}

I3IpcPlatform::~I3IpcPlatform() {
    // They listen to the events; those go last.
    m_screens.reset();
    m_windowSystem.reset();
    m_events.reset();
}

} // namespace quadrel
