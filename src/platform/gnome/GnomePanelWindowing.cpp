#include "platform/gnome/GnomePanelWindowing.h"

#include "platform/OwnProcess.h"

#include <QGuiApplication>
#include <QWindow>

#include <cmath>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

const QWindow* windowOf(quintptr window) {
    for (const QWindow* candidate : QGuiApplication::allWindows())
        if (candidate->winId() == window)
            return candidate;
    return nullptr;
}

} // namespace

GnomePanelWindowing::GnomePanelWindowing(GnomeWindowSystem& windows, GnomeScreens& screens)
    : m_windows(windows)
    , m_screens(screens) {
    m_lookAgain.setInterval(20);
    QObject::connect(&m_lookAgain, &QTimer::timeout, [this] {
        if (activateShown(m_awaited) || --m_looksLeft <= 0)
            m_lookAgain.stop();
    });
}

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
    m_lookAgain.stop();
    if (activateShown(window))
        return;
    // About two seconds for the toolkit to draw it and the Shell to show it.
    m_awaited = window;
    m_looksLeft = 100;
    m_lookAgain.start();
}

bool GnomePanelWindowing::activateShown(quintptr window) {
    const QWindow* own = windowOf(window);
    if (!own)
        return true; // gone: nothing to wait for
    const QString title = own->title();
    const auto listed = m_windows.readWindows(500ms);
    if (!listed || title.isEmpty())
        return false;
    const std::int32_t process = ownProcess();
    for (const GnomeWindow& candidate : listed->windows) {
        // The toolkit adds the application's name to the title it shows.
        if (candidate.processIdentifier != process || !candidate.shown ||
            (candidate.title != title &&
             !candidate.title.startsWith(title + QStringLiteral(" — "))))
            continue;
        // Not waited for: the panel is shown at once, and takes its place
        // as the Shell moves it. It floats above the other windows on every
        // workspace, as a panel does.
        if (own->type() == Qt::Tool) {
            if (const auto frame = centredOnFocusedMonitor(
                    m_screens.monitors(), candidate.frame.width, candidate.frame.height))
                m_windows.requestFrame(candidate.id, *frame);
            m_windows.requestKeptAbove(candidate.id);
        }
        m_windows.requestActivation(candidate.id);
        return true;
    }
    return false;
}

bool GnomePanelWindowing::isActive(quintptr window) const {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused && focused->winId() == window;
}

} // namespace quadrel
