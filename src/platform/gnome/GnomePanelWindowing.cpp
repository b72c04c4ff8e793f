#include "platform/gnome/GnomePanelWindowing.h"

#include <QGuiApplication>
#include <QWindow>

namespace quadrel {

namespace {

const QWindow* windowOf(quintptr window) {
    for (const QWindow* candidate : QGuiApplication::allWindows())
        if (candidate->winId() == window)
            return candidate;
    return nullptr;
}

} // namespace

GnomePanelWindowing::GnomePanelWindowing(GnomeWindowSystem& windows)
    : m_windows(windows) {}

QString GnomePanelWindowing::shortcutsNote() {
    return QStringLiteral("Shortcuts are set in GNOME's Settings, under Keyboard → Keyboard "
                          "Shortcuts → Custom Shortcuts: add one for each command you want, with "
                          "the keys you choose: quadrel --open-picker, quadrel --quick-split and "
                          "quadrel --repeat-last-split.");
}

void GnomePanelWindowing::prepareFloating(quintptr window) {
    // Asked before it is mapped: the Shell places it as it first shows it.
    if (const QWindow* own = windowOf(window))
        m_windows.showOwnWindow(own->title(), true);
}

void GnomePanelWindowing::activate(quintptr window) {
    // A floating panel (a tool window) floats above the other windows on
    // every workspace, as a panel does.
    if (const QWindow* own = windowOf(window))
        m_windows.showOwnWindow(own->title(), own->type() == Qt::Tool);
}

bool GnomePanelWindowing::isActive(quintptr window) const {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused && focused->winId() == window;
}

} // namespace quadrel
