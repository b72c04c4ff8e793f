/*
 * Requests the focus for a window once it is exposed. activateWhenMapped asks at once for an
 * exposed window and otherwise leaves an ActivationOnExpose filter on it, which asks once and then
 * deletes itself. The waiting object is a child of the window, so it goes when the window does,
 * but the PanelWindowing must outlive the wait.
 */
#include "shell/WindowActivation.h"

#include "platform/PanelWindowing.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace quadrel {

namespace {

/// Waits on a window for its first exposure after mapping, then asks for the focus once.
class ActivationOnExpose : public QObject {
public:
    ActivationOnExpose(QWindow& window, PanelWindowing& windowing)
        : QObject(&window)
        , m_window(window)
        , m_windowing(windowing) {
        setObjectName(QStringLiteral("activation-on-expose"));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An Expose event is also sent when a window stops being exposed, hence the check of the
        // state itself.
        if (watched == &m_window && event->type() == QEvent::Expose && m_window.isExposed()) {
            // Removed before the request because deleteLater only acts later, and another Expose
            // in between would ask again.
            m_window.removeEventFilter(this);
            m_windowing.activate(m_window.winId());
            deleteLater();
        }
        return false;
    }

private:
    QWindow& m_window;
    PanelWindowing& m_windowing;
};

} // namespace

void activateWhenMapped(QWidget& widget, PanelWindowing& windowing) {
    // A widget without a native window has no handle and the request is dropped, so call this
    // after show() or winId().
    QWindow* window = widget.windowHandle();
    if (!window)
        return;
    for (QObject* waiting : window->children())
        if (waiting->objectName() == QLatin1String("activation-on-expose")) {
            // The object name marks a request still waiting. Its filter is taken off now, while
            // deleteLater leaves the child list unchanged during this loop.
            window->removeEventFilter(waiting);
            waiting->deleteLater();
        }
    if (window->isExposed())
        windowing.activate(window->winId());
    else
        new ActivationOnExpose(*window, windowing);
}

} // namespace quadrel
