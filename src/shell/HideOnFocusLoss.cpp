/*
 * Two signals, the toolkit's application state turning inactive and the desktop's word passed in
 * by the owner, lead to one check that asks the window manager who is active before it calls the
 * hide callback. Both can put that check off on one shared single-shot timer, with the grace
 * measured from the last noteShown.
 */
#include "shell/HideOnFocusLoss.h"

#include "platform/PanelWindowing.h"

#include <QApplication>

#include <QWidget>
#include <algorithm>

namespace quadrel {

HideOnFocusLoss::HideOnFocusLoss(PanelWindowing& windowing, QWidget& window,
                                 std::function<void()> hide, QObject* parent)
    : QObject(parent)
    , m_windowing(windowing)
    , m_window(window)
    , m_hide(std::move(hide)) {
    m_check.setSingleShot(true);
    // Never before the grace has passed (a coarse timer may fire a little
    // early): a focus loss after the check counts at once.
    m_check.setTimerType(Qt::PreciseTimer);
    connect(&m_check, &QTimer::timeout, this, &HideOnFocusLoss::hideUnlessFocused);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationInactive)
                    focusLost();
            });
}

void HideOnFocusLoss::noteShown() {
    m_shownAt.start();
    // A check left over from the previous showing would otherwise judge this one within its grace.
    m_check.stop();
}

void HideOnFocusLoss::focusLost() {
    if (!m_window.isVisible())
        return;
    // Before the first noteShown the clock is invalid, which counts as a grace already over.
    const auto sinceShown =
        std::chrono::milliseconds(m_shownAt.isValid() ? m_shownAt.elapsed() : focusGrace.count());
    if (sinceShown < focusGrace)
        m_check.start(focusGrace - sinceShown);
    else
        hideUnlessFocused();
}

void HideOnFocusLoss::noteOtherApplicationActive() {
    if (!m_window.isVisible())
        return;
    const auto sinceShown =
        std::chrono::milliseconds(m_shownAt.isValid() ? m_shownAt.elapsed() : focusGrace.count());
    // Shown 100 ms ago, max(400, 200) waits 400 ms; shown 450 ms ago, max(50, 200) waits 200 ms.
    const auto wait = std::max(focusGrace - sinceShown, desktopSettle);
    // A pending check is only put off here, not brought forward.
    if (!m_check.isActive() || std::chrono::milliseconds(m_check.remainingTime()) < wait)
        m_check.start(wait);
}

void HideOnFocusLoss::hideUnlessFocused() {
    if (m_window.isVisible() && !holdsFocus() && m_hide)
        m_hide();
}

bool HideOnFocusLoss::holdsFocus() const {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // internalWinId is zero without a native window, and winId below would create one.
        if (!window->isVisible() || !window->internalWinId())
            continue;
        // The window itself, or one of the dialogs opened from it.
        QWidget* owner = window;
        while (owner && owner != &m_window)
            owner = owner->parentWidget();
        if (owner && m_windowing.isActive(window->winId()))
            return true;
    }
    return false;
}

} // namespace quadrel
