// The X11 backend: an EWMH window manager over xcb (also XWayland's windows,
// when asked for).
#include "platform/backend/X11Desktop.h"

#include "platform/x11/WindowManagerSupport.h"
#include "platform/x11/X11Platform.h"

namespace quadrel {

namespace {

using namespace std::chrono_literals;

// Owns the `X11Platform`. The window system and screens it hands out are references into that
// object, so they must not outlive this one.
class X11DesktopPlatform : public DesktopPlatform {
public:
    explicit X11DesktopPlatform(std::unique_ptr<X11Platform> platform)
        : m_platform(std::move(platform)) {}

    QString backend() const override { return QStringLiteral("x11"); }
    WindowSystem& windowSystem() override { return m_platform->windowSystem(); }
    Screens& screens() override { return m_platform->screens(); }

    // Gives either a report in lines or a sentence saying why there is none, not both.
    Description describe() override {
        const QByteArray& display = m_platform->connection()->displayName();
        const auto manager = m_platform->windowSystem().windowManager(1s);
        // Tested before the general failure below: a manager that timed out gives no value either,
        // and would be reported as not running at all.
        if (manager.failure() == WindowFailure::timedOut)
            return {{},
                    QStringLiteral("The window manager on display %1 is not answering, so "
                                   "Quadrel cannot arrange windows there now.")
                        .arg(QString::fromLocal8Bit(display))};
        if (!manager)
            return {{},
                    QStringLiteral("No EWMH window manager is running on display %1, so Quadrel "
                                   "cannot arrange windows there.")
                        .arg(QString::fromLocal8Bit(display))};
        Description description;
        const bool controllable = m_platform->windowSystem().isAvailable();
        // Fields are separated by tabs, and "-" fills an empty name so that the number of fields
        // stays the same. Both arguments go into one `arg` call, which replaces them in a single
        // pass: a manager whose name contains "%2" does not disturb the second field.
        description.lines << QStringLiteral("wm\t%1\t%2")
                                 .arg(manager->name.isEmpty() ? QStringLiteral("-") : manager->name,
                                      controllable ? QStringLiteral("control available")
                                                   : QStringLiteral("control unavailable"));
        description.lines << supportsLine(readWindowManagerSupport(
            m_platform->connection()->get(), m_platform->connection()->root()));
        for (const X11Monitor& monitor : m_platform->screens().monitors())
            description.lines << QStringLiteral("screen\t%1\tusable %2\t%3")
                                     .arg(toString(monitor.frame), toString(monitor.usableArea),
                                          monitor.isPrimary ? QStringLiteral("primary")
                                                            : QStringLiteral("-"));
        return description;
    }

    // The pointer is borrowed: this object keeps ownership.
    X11Platform* x11Platform() override { return m_platform.get(); }

private:
    std::unique_ptr<X11Platform> m_platform;
};

X11Platform::Events x11Events(const PlatformOptions& options) {
    return options.watched ? X11Platform::Events::watched : X11Platform::Events::unwatched;
}

} // namespace

// Connects and builds in one go on the calling thread; null when the platform could not be opened.
std::unique_ptr<DesktopPlatform> openX11Desktop(const SessionFacts& facts,
                                                const PlatformOptions& options) {
    auto platform = X11Platform::open(facts.x11Display, x11Events(options));
    if (!platform)
        return nullptr;
    return std::make_unique<X11DesktopPlatform>(std::move(platform));
}

// The connecting is done here, before the function returns; what it returns only builds the
// platform from the result.
PlatformOpening connectX11Desktop(const SessionFacts& facts, const PlatformOptions& options) {
    // Held through a shared pointer so that the lambda can be copied whatever `Connections`
    // allows, and so that its const call operator can still move the connections out.
    auto connections = std::make_shared<X11Platform::Connections>(
        X11Platform::connect(facts.x11Display, x11Events(options)));
    return [connections]() -> std::unique_ptr<DesktopPlatform> {
        // This empties the shared connections, so the opening is good for one call: a second would
        // start from moved-from ones.
        auto platform = X11Platform::open(std::move(*connections));
        if (!platform)
            return nullptr;
        return std::make_unique<X11DesktopPlatform>(std::move(platform));
    };
}

} // namespace quadrel
