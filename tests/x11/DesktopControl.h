#pragma once

#include "window_control/ApplicationVisibilityControlling.h"
#include "window_control/WindowControl.h"

#include <QByteArray>

#include <memory>

namespace quadrel::test {

/// Quadrel's window control and visibility control over one X display, as
/// the program wires them, for tests that only speak their contracts.
class DesktopControl {
public:
    virtual ~DesktopControl() = default;
    virtual WindowControl& windows() = 0;
    virtual ApplicationVisibilityControlling& visibility() = 0;
};

/// Connects to `display` and builds both; null when no X server answers.
/// The one place that knows how the X11 layer is put together.
std::unique_ptr<DesktopControl> controlDesktop(const QByteArray& display);

} // namespace quadrel::test
