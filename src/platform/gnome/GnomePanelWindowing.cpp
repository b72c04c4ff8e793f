#include "platform/gnome/GnomePanelWindowing.h"

#include <QGuiApplication>
#include <QWindow>

#include <cmath>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

QString titleOf(quintptr window) {
    for (QWindow* candidate : QGuiApplication::allWindows())
        if (candidate->winId() == window)
            return candidate->title();
    return {};
}

} // namespace

GnomePanelWindowing::GnomePanelWindowing(GnomeWindowSystem& windows, GnomeScreens& screens,
                                         QString panelTitle)
    : m_windows(windows)
    , m_screens(screens)
    , m_panelTitle(std::move(panelTitle)) {}

std::optional<Rect>
GnomePanelWindowing::centredOnFocusedMonitor(const QList<GnomeMonitor>& monitors, double width,
                                             double height) {
    const GnomeMonitor* chosen = nullptr;
    for (const GnomeMonitor& monitor : monitors)
        if (monitor.current || (!chosen && monitor.primary))
            chosen = &monitor;
    if (!chosen && !monitors.isEmpty())
        chosen = &monitors.front();
    if (!chosen)
        return std::nullopt;
    const Rect& area = chosen->workArea;
    return Rect{std::floor(area.x + (area.width - width) / 2),
                std::floor(area.y + (area.height - height) / 2), width, height};
}

QString GnomePanelWindowing::shortcutsNote() {
    return QStringLiteral("Shortcuts are set in GNOME's Settings, under Keyboard → Keyboard "
                          "Shortcuts → Custom Shortcuts: add one for each command you want, with "
                          "the keys you choose: quadrel --open-picker, quadrel --quick-split and "
                          "quadrel --repeat-last-split.");
}

void GnomePanelWindowing::activate(quintptr window) {
    const QString title = titleOf(window);
    const auto listed = m_windows.readWindows(500ms);
    if (!listed)
        return;
    const std::int32_t own = m_windows.currentProcessIdentifier();
    for (const GnomeWindow& candidate : listed->windows) {
        if (candidate.processIdentifier != own || candidate.title != title)
            continue;
        // Not waited for: the panel is shown at once, and takes its place
        // as the Shell moves it.
        if (title == m_panelTitle)
            if (const auto frame = centredOnFocusedMonitor(
                    m_screens.monitors(), candidate.frame.width, candidate.frame.height))
                m_windows.requestFrame(candidate.id, *frame);
        m_windows.requestActivation(candidate.id);
        return;
    }
}

bool GnomePanelWindowing::isActive(quintptr window) const {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused && focused->winId() == window;
}

} // namespace quadrel
