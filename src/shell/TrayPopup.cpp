#include "shell/TrayPopup.h"

#include <QKeyEvent>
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
}

void TrayPopup::setContent(QWidget* content) {
    if (m_content) {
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

void TrayPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TrayPopup::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // The next opening builds its own picker; nothing of this one keeps working.
    setContent(nullptr);
    emit closed();
}

} // namespace quadrel
