#pragma once

#include "platform/GlobalShortcuts.h"
#include "platform/PanelWindowing.h"
#include "platform/backend/DesktopBackends.h"

#include <QSettings>

#include <memory>

namespace quadrel {

/// What Quadrel's own windows and keys need of the desktop, beyond window
/// control: floating the panel, and global shortcuts.
struct DesktopServices {
    std::unique_ptr<PanelWindowing> windowing;
    std::unique_ptr<GlobalShortcuts> shortcuts;
};

/// The services that fit the chosen platform and the toolkit's own platform
/// (X11 where the toolkit talks X11, the compositor's rules under sway, and
/// plain ones elsewhere). Needs the QGuiApplication.
DesktopServices makeDesktopServices(DesktopPlatform& platform, QSettings& settings);

} // namespace quadrel
