#include "platform/gnome/GnomePlatform.h"

#include "platform/x11/XcbConnection.h"

namespace quadrel {

namespace {

using namespace std::chrono_literals;

/// WM_NORMAL_HINTS of an X window, over a connection of its own to XWayland.
GnomeWindowSystem::SizeHintsOfXWindow sizeHintsOver(const QByteArray& display) {
    if (display.isEmpty())
        return {};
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
        if (values.size() >= 17 && (values[0] & baseSizeGiven) && !hints.baseWidth &&
            !hints.baseHeight && std::int32_t(values[15]) == -1 && std::int32_t(values[16]) == -1) {
            hints.baseWidth = -1;
            hints.baseHeight = -1;
        }
        return hints;
    };
}

} // namespace

std::unique_ptr<GnomePlatform> GnomePlatform::open(QDBusConnection bus, const QByteArray& xDisplay,
                                                   Events events) {
    std::shared_future<DesktopEntryIndex> entries =
        std::async(std::launch::async, [] { return DesktopEntryIndex::installed(); }).share();
    std::unique_ptr<GnomePlatform> platform(new GnomePlatform);
    const bool watched = events == Events::watched;
    platform->m_windowSystem = std::make_unique<GnomeWindowSystem>(
        bus, watched, sizeHintsOver(xDisplay), std::move(entries));
    platform->m_screens = std::make_unique<GnomeScreens>(bus, watched);
    return platform;
}

GnomePlatform::~GnomePlatform() = default;

} // namespace quadrel
