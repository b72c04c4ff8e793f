#include "shell/EscapeKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quadrel {

namespace {

/// Sees every key press of the application before the control it is meant
/// for: a control of the window (a closed list that searches as one types)
/// would otherwise keep Escape to itself.
class EscapeFilter : public QObject {
public:
    EscapeFilter(QWidget& window, std::function<void()> close)
        : QObject(&window)
        , m_window(window)
        , m_close(std::move(close)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &m_window)
            return false;
        m_close();
        return true;
    }

private:
    QWidget& m_window;
    std::function<void()> m_close;
};

} // namespace

void closeOnEscape(QWidget& window, std::function<void()> close) {
    new EscapeFilter(window, std::move(close));
}

} // namespace quadrel
