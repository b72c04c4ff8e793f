#include "shell/EscapeKey.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace quadrel {

void closeOnEscape(QWidget& window, std::function<void()> close) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, &window, std::move(close));
}

} // namespace quadrel
