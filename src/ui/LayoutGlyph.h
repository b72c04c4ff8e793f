#pragma once

#include "split/SplitLayout.h"

#include <QRectF>
#include <QVector>
#include <QWidget>

namespace quadrel::ui {

/// The rectangles of a layout's miniature in a `width` × `height` box, top-left
/// origin, 3 pixels between neighbours; the primary window first. The large
/// window of "one large, two stacked" always takes 60 %.
QVector<QRectF> glyphRects(SplitLayout layout, qreal width, qreal height);

/// A miniature drawing of a layout that fills the size it is given: the
/// primary window in the accent colour, the others muted. Not announced to
/// screen readers (the control around it is).
class LayoutGlyph : public QWidget {
    Q_OBJECT

public:
    explicit LayoutGlyph(SplitLayout layout, QSize size, QWidget* parent = nullptr);

    SplitLayout layout() const { return m_layout; }
    void setLayout(SplitLayout layout);

    /// Draws a layout's glyph into `box`.
    static void paint(QPainter& painter, const QRectF& box, SplitLayout layout,
                      const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SplitLayout m_layout;
};

} // namespace quadrel::ui
