/*
 * Activates the process's own windows through Qt and, for ids registered with prepareFloating,
 * also posts an "own" request to the KWin script. An id that was not registered before activate
 * gets only Qt's request.
 */
#include "platform/kwin/KWinPanelWindowing.h"

#include <QGuiApplication>
#include <QWindow>

namespace quadrel {

namespace {

QWindow* windowOf(quintptr id) {
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->winId() == id)
            return window;
    return nullptr;
}

} // namespace

KWinPanelWindowing::KWinPanelWindowing(KWinScriptChannel& channel)
    : m_channel(channel) {}

void KWinPanelWindowing::prepareFloating(quintptr window) {
    m_floating.insert(window);
}

void KWinPanelWindowing::activate(quintptr id) {
    QWindow* window = windowOf(id);
    if (!window)
        return;
    window->requestActivate();
    // The script is given the title as it stands now, so set it before activating.
    if (m_floating.contains(id))
        m_channel.post({{QStringLiteral("op"), QStringLiteral("own")},
                        {QStringLiteral("title"), window->title()}});
}

bool KWinPanelWindowing::isActive(quintptr window) const {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused && focused->winId() == window;
}

} // namespace quadrel
