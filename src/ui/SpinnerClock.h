#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>

class QWidget;

namespace quadrel::ui {

/// The turning of a busy indicator. It ticks while the indicator is busy and
/// on the screen, and only then: a hidden picker, or a shown one with nothing
/// under way, never wakes the program. A child of its indicator.
class SpinnerClock : public QObject {
public:
    /// `indicator` is the widget that shows the spinner; `turned` repaints it
    /// after each step.
    SpinnerClock(QWidget* indicator, std::function<void()> turned);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    /// Where the spinner points, in degrees.
    int angle() const { return m_angle; }
    /// Whether the clock is ticking now.
    bool isTurning() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void follow();

    QWidget* m_indicator;
    std::function<void()> m_turned;
    QBasicTimer m_timer;
    bool m_busy = false;
    int m_angle = 0;
};

} // namespace quadrel::ui
