/*
 * Builds the GNOME backend in two steps. `connect` makes the blocking bus calls and gathers what
 * they found in a `Connected`; `open` turns that into the notices, the window system and the
 * screens. The notices are made first because the other two are given a raw pointer to them, which
 * is null when events are unwatched. Size hints of X windows take another path: a function handed
 * to the window system reads them straight from XWayland.
 */
#include "platform/gnome/GnomePlatform.h"

#include "platform/x11/XcbConnection.h"

namespace quadrel {

namespace {

using namespace std::chrono_literals;

/// WM_NORMAL_HINTS of an X window, over a connection of its own to XWayland.
GnomeWindowSystem::SizeHintsOfXWindow sizeHintsOver(const QByteArray& display) {
    if (display.isEmpty())
        return {};
    // The outer pointer is shared by all copies of the lambda, so they use one connection, and the
    // const call operator can fill it in. A failed attempt leaves it null, and the next call tries
    // again.
    auto connection = std::make_shared<std::shared_ptr<XcbConnection>>();
    return [connection, display](std::uint32_t window) -> std::optional<SizeHints> {
        // XWayland may start after Quadrel: connected at the first X client.
        if (!*connection)
            *connection = XcbConnection::open(display);
        if (!*connection)
            return std::nullopt;
        const auto reply =
            (*connection)
                ->reply<xcb_get_property_reply_t>(
                    requestProperty(**connection, window, XCB_ATOM_WM_NORMAL_HINTS, 18),
                    std::chrono::steady_clock::now() + 200ms);
        if (!reply)
            return std::nullopt;
        const std::span<const std::uint32_t> values = propertyValues(reply.reply.get());
        SizeHints hints = decodeSizeHints(values);
        // Toolkits name a base size of -1 (Qt does), and the Shell counts the
        // steps from there: so are they counted here.
        constexpr std::uint32_t baseSizeGiven = 1u << 8;
        // Values 15 and 16 are the base width and height, so 17 values are needed to read both.
        // The -1 arrives as an unsigned 0xFFFFFFFF and is seen only after the cast. Counted from
        // -1, steps of 10 give 9, 19 and 29 rather than 10, 20 and 30.
        if (values.size() >= 17 && (values[0] & baseSizeGiven) && !hints.baseWidth &&
            !hints.baseHeight && std::int32_t(values[15]) == -1 && std::int32_t(values[16]) == -1) {
            hints.baseWidth = -1;
            hints.baseHeight = -1;
        }
        return hints;
    };
}

} // namespace

// Each early return leaves the later fields at their defaults: with no `shellOwner`, neither the
// extension nor the Shell was asked anything.
GnomePlatform::Connected GnomePlatform::connect(QDBusConnection bus, Events events) {
    Connected connected;
    connected.bus = bus;
    if (!bus.isConnected())
        return connected;
    // Claimed before the first call to the extension, which would not answer a connection without
    // the name.
    connected.ownsCallerName = GnomeShellBus::claimCallerName(
        bus,
        events == Events::watched ? GnomeShellBus::Claim::lasting : GnomeShellBus::Claim::brief);
    connected.shellOwner = GnomeShellBus::ownerOf(bus, GnomeShellBus::service);
    if (connected.shellOwner.isEmpty())
        return connected;
    const auto version = GnomeShellBus::call(bus, QStringLiteral("GetVersion"), {},
                                             std::chrono::steady_clock::now() + 500ms);
    connected.extensionAnswers = version.hasValue();
    // The extension tells the Shell's version; without it, the Shell does
    // (which flavour to turn on). A Shell that does not answer is not asked
    // again.
    if (version && version->size() == 2)
        connected.shellVersion = version->at(1).toString().left(64);
    else if (version.failure() == WindowFailure::unavailable)
        connected.shellVersion =
            GnomeShellBus::shellVersion(bus, std::chrono::steady_clock::now() + 500ms);
    if (connected.extensionAnswers && connected.ownsCallerName)
        if (auto monitors = GnomeScreens::readMonitors(bus)) {
            // `GnomeScreens::readAgain` clears the same mark before it compares with these. Left
            // set here, a mere change of focus would look like changed monitors.
            for (GnomeMonitor& monitor : *monitors)
                monitor.current = false;
            connected.monitors = std::move(*monitors);
        }
    return connected;
}

std::unique_ptr<GnomePlatform> GnomePlatform::open(Connected connected, const QByteArray& xDisplay,
                                                   Events events) {
    // Scanning the installed entries runs on a thread of its own. The last copy of the future to
    // go waits for that thread to end.
    std::shared_future<DesktopEntryIndex> entries =
        std::async(std::launch::async, [] { return DesktopEntryIndex::installed(); }).share();
    // The constructor is private, so `std::make_unique` cannot reach it.
    std::unique_ptr<GnomePlatform> platform(new GnomePlatform);
    if (events == Events::watched)
        platform->m_notices = std::make_unique<GnomeShellNotices>(
            connected.bus, connected.shellOwner, connected.ownsCallerName);
    platform->m_windowSystem = std::make_unique<GnomeWindowSystem>(
        connected.bus, platform->m_notices.get(), connected.extensionAnswers,
        connected.ownsCallerName, sizeHintsOver(xDisplay), std::move(entries));
    platform->m_windowSystem->setShellVersion(connected.shellVersion);
    platform->m_screens = std::make_unique<GnomeScreens>(connected.bus, platform->m_notices.get(),
                                                         connected.monitors);
    return platform;
}

std::unique_ptr<GnomePlatform> GnomePlatform::open(QDBusConnection bus, const QByteArray& xDisplay,
                                                   Events events) {
    return open(connect(std::move(bus), events), xDisplay, events);
}

GnomePlatform::~GnomePlatform() = default;

} // namespace quadrel
