#include "shell/PickerPanel.h"

#include "platform/FreedMemory.h"
#include "shell/EscapeKey.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>

namespace quadrel {

PickerPanel::PickerPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("picker-panel"));
    setWindowTitle(QStringLiteral("Quadrel"));
    setAccessibleName(QStringLiteral("Quadrel"));
    // Chosen before the native window exists: it decides the window's visual.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setTranslucent(false);
    closeOnEscape(*this, [this] { emit escapePressed(); });
}

void PickerPanel::setContent(QWidget* content) {
    if (m_content) {
        m_content->hide();
        // What the picker held goes back to the system once it is gone: the
        // panel may stay closed for hours.
        if (!content)
            connect(
                m_content, &QObject::destroyed, this, [] { returnFreedMemory(); },
                Qt::QueuedConnection);
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        content->setFixedSize(width, height);
        layout()->addWidget(content);
        content->show();
    }
}

void PickerPanel::setListedWindows(qsizetype count) {
    // The toolkit adds the application's name: "3 windows — Quadrel".
    if (count <= 0)
        setWindowTitle(QStringLiteral("Quadrel"));
    else if (count == 1)
        setWindowTitle(tr("1 window"));
    else
        setWindowTitle(tr("%1 windows").arg(count));
}

void PickerPanel::setTranslucent(bool translucent) {
    m_translucent = translucent;
    if (translucent) {
        clearMask();
    } else {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    update();
}

void PickerPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor backdrop = palette().color(QPalette::Window);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                           cornerRadius);
    if (m_translucent) {
        backdrop.setAlphaF(0.94);
        painter.fillPath(outline, backdrop);
    } else {
        // Without a compositor a partly transparent pixel shows dark: cover
        // every device pixel the mask keeps, to its very edge.
        painter.fillRect(rect(), backdrop);
    }
    QColor edge = palette().color(QPalette::Mid);
    edge.setAlphaF(0.6);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(outline);
}

void PickerPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    setContent(nullptr);
}

void PickerPanel::mousePressEvent(QMouseEvent* event) {
    // The window manager moves the panel for as long as the button is held.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace quadrel
