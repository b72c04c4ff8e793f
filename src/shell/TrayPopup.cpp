/*
 * A frameless window that stays on top and holds one picker at a time; hiding it, by Escape or
 * otherwise, drops the picker and emits closed.
 */
#include "shell/TrayPopup.h"

#include "shell/EscapeKey.h"

#include <QVBoxLayout>

namespace quadrel {

TrayPopup::TrayPopup(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("tray-popup"));
    setWindowTitle(QStringLiteral("Quadrel"));
    setAccessibleName(QStringLiteral("Quadrel"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    closeOnEscape(*this, [this] { hide(); });
}

void TrayPopup::setContent(QWidget* content) {
    if (m_content) {
        // Hidden at once but deleted later, since the call may come from one of the content's own
        // event handlers.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
        content->show();
    }
    adjustSize();
}

void TrayPopup::hideEvent(QHideEvent* event) {
    // The signal follows the clearing, so receivers find the popup already empty.
    QFrame::hideEvent(event);
    // The next opening builds its own picker; nothing of this one keeps working.
    setContent(nullptr);
    emit closed();
}

} // namespace quadrel
