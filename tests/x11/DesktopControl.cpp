/*
 * Opens an X display and puts the window client and the visibility controller over the same window
 * system. Both are told which process is their own. Callers see only the abstract DesktopControl,
 * so they don't depend on the X11 types.
 */
#include "DesktopControl.h"

#include "platform/OwnProcess.h"
#include "platform/x11/X11Platform.h"
#include "window_control/ApplicationVisibilityController.h"
#include "window_control/WindowClient.h"

namespace quadrel::test {

namespace {

class X11DesktopControl : public DesktopControl {
public:
    explicit X11DesktopControl(std::unique_ptr<X11Platform> platform)
        : m_platform(std::move(platform))
        , m_windows(m_platform->windowSystem(), m_platform->screens(), ownProcess())
        , m_visibility(m_platform->windowSystem(), ownProcess()) {}

    WindowControl& windows() override { return m_windows; }
    ApplicationVisibilityControlling& visibility() override { return m_visibility; }

private:
    // Must stay the first member: the two below are built from its window system and must be
    // destroyed before it.
    std::unique_ptr<X11Platform> m_platform;
    WindowClient m_windows;
    ApplicationVisibilityController m_visibility;
};

} // namespace

std::unique_ptr<DesktopControl> controlDesktop(const QByteArray& display) {
    auto platform = X11Platform::open(display);
    // No platform means the display could not be opened, and the caller gets null as well.
    if (!platform)
        return nullptr;
    return std::make_unique<X11DesktopControl>(std::move(platform));
}

} // namespace quadrel::test
