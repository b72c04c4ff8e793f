// Quadrel's own windows and keys on each desktop. Each kind of desktop is a
// row of the table below; the first that fits the session serves.
#include "platform/backend/DesktopServices.h"

#include "platform/backend/DesktopKeyBindings.h"
#include "platform/gnome/GnomePanelWindowing.h"
#include "platform/gnome/GnomePlatform.h"
#include "platform/i3ipc/I3IpcPlatform.h"
#include "platform/i3ipc/I3PanelWindowing.h"
#include "platform/kwin/KWinPanelWindowing.h"
#include "platform/kwin/KWinPlatform.h"
#include "platform/portal/PortalGlobalShortcuts.h"
#include "platform/x11/X11GlobalShortcuts.h"
#include "platform/x11/X11PanelWindowing.h"
#include "platform/x11/X11Platform.h"

#include <QGuiApplication>
#include <QWindow>

#include <optional>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

/// The title of the floating panel's window.
const QString panelTitle = QStringLiteral("Quadrel");

/// A desktop that gives Quadrel's windows nothing beyond the toolkit's own.
class PlainPanelWindowing : public PanelWindowing {
public:
    void prepareFloating(quintptr) override {}
    void activate(quintptr window) override {
        for (QWindow* candidate : QGuiApplication::allWindows())
            if (candidate->winId() == window)
                candidate->requestActivate();
    }
    bool isActive(quintptr window) const override {
        const QWindow* focused = QGuiApplication::focusWindow();
        return focused && focused->winId() == window;
    }
    bool isCompositing() const override { return true; }
    std::optional<QPoint> pointerPosition() const override { return std::nullopt; }
};

/// The display Quadrel's own windows are on, when the toolkit talks X11.
QByteArray toolkitDisplay(DesktopPlatform& platform) {
    X11Platform* layer = platform.x11Platform();
    return layer ? layer->connection()->displayName() : qgetenv("DISPLAY");
}

/// Window properties over X, when the toolkit talks X11; else none.
std::unique_ptr<PanelWindowing> x11Windowing(DesktopPlatform& platform) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    X11Platform* layer = platform.x11Platform();
    X11EventWatcher* events = layer ? layer->events() : nullptr;
    return std::make_unique<X11PanelWindowing>(
        x11->connection(), toolkitDisplay(platform), [events]() -> std::optional<xcb_timestamp_t> {
            if (!events)
                return std::nullopt;
            return events->serverTime(std::chrono::steady_clock::now() + 200ms);
        });
}

/// The toolkit talks X11: window properties and key grabs over X.
std::optional<DesktopServices> x11Services(DesktopPlatform& platform, QSettings& settings) {
    DesktopServices services;
    services.windowing = x11Windowing(platform);
    if (!services.windowing)
        return std::nullopt;
    services.shortcuts = std::make_unique<X11GlobalShortcuts>(settings, toolkitDisplay(platform));
    return services;
}

/// Wayland under sway: its rules float the panel; keys are bound in its configuration.
std::optional<DesktopServices> swayServices(DesktopPlatform& platform, QSettings&) {
    I3IpcPlatform* layer = platform.i3Platform();
    if (!layer || layer->flavour() != I3Flavour::sway)
        return std::nullopt;
    DesktopServices services;
    services.windowing = std::make_unique<I3PanelWindowing>(layer->windowSystem(), panelTitle,
                                                            QGuiApplication::desktopFileName());
    services.shortcuts = std::make_unique<DesktopKeyBindings>(DesktopKeyBindings::i3Note(true));
    return services;
}

/// KDE Plasma on Wayland: Quadrel's own windows as the toolkit has them (on
/// XWayland, KWin keeps the panel above through X11; without XWayland,
/// Quadrel's KWin script keeps its floating windows above, centred and
/// focused). Keys are bound through the desktop portal under Plasma 6;
/// Plasma 5.27's portal binds none, so there they are bound in Plasma's
/// System Settings (XWayland's key grabs see no key pressed while a Wayland
/// window has the focus).
std::optional<DesktopServices> plasmaServices(DesktopPlatform& platform, QSettings& settings) {
    KWinPlatform* layer = platform.kwinPlatform();
    if (!layer)
        return std::nullopt;
    DesktopServices services;
    services.windowing = x11Windowing(platform);
    if (!services.windowing)
        services.windowing = std::make_unique<KWinPanelWindowing>(layer->channel());
    if (layer->apiVersion() >= 6)
        services.shortcuts = std::make_unique<PortalGlobalShortcuts>(
            QDBusConnection::sessionBus(), settings, DesktopKeyBindings::plasmaNote(),
            QGuiApplication::desktopFileName());
    else
        services.shortcuts = std::make_unique<DesktopKeyBindings>(DesktopKeyBindings::plasmaNote());
    return services;
}

/// Wayland under GNOME Shell: Quadrel's extension places the panel; keys are
/// bound through the desktop portal where GNOME offers it there, else in
/// GNOME's keyboard settings.
std::optional<DesktopServices> gnomeServices(DesktopPlatform& platform, QSettings& settings) {
    GnomePlatform* layer = platform.gnomePlatform();
    if (!layer)
        return std::nullopt;
    DesktopServices services;
    services.windowing = std::make_unique<GnomePanelWindowing>(layer->windowSystem());
    services.shortcuts = std::make_unique<PortalGlobalShortcuts>(
        QDBusConnection::sessionBus(), settings, GnomePanelWindowing::shortcutsNote(),
        QGuiApplication::desktopFileName());
    return services;
}

struct ServicesRow {
    std::optional<DesktopServices> (*make)(DesktopPlatform&, QSettings&);
};

constexpr ServicesRow rows[] = {{plasmaServices}, {x11Services}, {swayServices}, {gnomeServices}};

} // namespace

DesktopServices makeDesktopServices(DesktopPlatform& platform, QSettings& settings) {
    for (const ServicesRow& row : rows)
        if (auto services = row.make(platform, settings))
            return std::move(*services);
    DesktopServices services;
    services.windowing = std::make_unique<PlainPanelWindowing>();
    services.shortcuts =
        std::make_unique<DesktopKeyBindings>(DesktopKeyBindings::keyboardSettingsNote());
    return services;
}

} // namespace quadrel
