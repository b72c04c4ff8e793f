#include "ui/SpinnerClock.h"

#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

namespace quadrel::ui {

namespace {

// Twelve steps a turn, twenty steps a second.
constexpr int stepDegrees = 30;
constexpr int stepMilliseconds = 50;

} // namespace

SpinnerClock::SpinnerClock(QWidget* indicator, std::function<void()> turned)
    : QObject(indicator)
    , m_indicator(indicator)
    , m_turned(std::move(turned)) {
    // Shown and hidden with the indicator, also when a window or a page that
    // holds it comes and goes.
    indicator->installEventFilter(this);
}

void SpinnerClock::setBusy(bool busy) {
    m_busy = busy;
    follow();
}

bool SpinnerClock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_indicator && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        follow();
    return QObject::eventFilter(watched, event);
}

void SpinnerClock::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId())
        return QObject::timerEvent(event);
    m_angle = (m_angle + stepDegrees) % 360;
    m_turned();
}

void SpinnerClock::follow() {
    const bool turning = m_busy && m_indicator->isVisible();
    if (turning && !m_timer.isActive())
        m_timer.start(stepMilliseconds, this);
    else if (!turning)
        m_timer.stop();
}

} // namespace quadrel::ui
