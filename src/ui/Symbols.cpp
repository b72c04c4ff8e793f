/*
 * Supplies the interface's icons. symbol() prefers the desktop theme unless tinting is asked for,
 * and otherwise wraps a bundled SVG in an engine that renders and colours it at each paint, so it
 * stays sharp at any size. applicationIcon() instead renders its drawing up front at a set of
 * fixed sizes.
 */
#include "ui/Symbols.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

#include <utility>

namespace quadrel::ui {

namespace {

/// Draws one of the bundled monochrome drawings in a colour, at any size.
class TintedSymbolEngine : public QIconEngine {
public:
    TintedSymbolEngine(QString resource, QColor color)
        : m_resource(std::move(resource))
        , m_color(std::move(color)) {}

    // Uses the drawing as a mask: it is rendered onto a transparent image, recoloured there, and
    // then drawn to the target. Recolouring on the target itself would affect what is already
    // painted there.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The enclosing block ends this painter before the image is used below.
            QPainter imagePainter(&image);
            imagePainter.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer renderer(m_resource);
            renderer.render(&imagePainter, QRectF(QPointF(0, 0), image.size()));
            // SourceIn keeps the drawing's alpha and replaces its colour, so the fill reaches only
            // the drawn shapes.
            imagePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor color = m_color;
            // Disabled symbols keep 40% of their alpha: 1.0 becomes 0.4.
            if (mode == QIcon::Disabled)
                color.setAlphaF(color.alphaF() * 0.4f);
            imagePainter.fillRect(image.rect(), color);
        }
        // Set after rendering, because the code above measures the image in device pixels; set
        // earlier, it would scale those coordinates as well.
        image.setDevicePixelRatio(ratio);
        painter->drawImage(rect, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        // A new QPixmap has undefined content, so it is cleared before the symbol is blended on.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }

    QIconEngine* clone() const override { return new TintedSymbolEngine(m_resource, m_color); }
    QString key() const override { return QStringLiteral("quadrel-tinted-symbol"); }

private:
    QString m_resource;
    QColor m_color;
};

} // namespace

QIcon symbol(const QString& name, const QColor& color, SymbolSource source) {
    // A theme icon keeps its own look, and `color` is ignored.
    if (source == SymbolSource::theme && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    const QString resource = QStringLiteral(":/quadrel/symbols/%1.svg").arg(name);
    // An unknown name gives a null icon, which callers can detect with isNull().
    if (!QFile::exists(resource))
        return {};
    // The QIcon takes ownership of the engine.
    return QIcon(new TintedSymbolEngine(resource, color));
}

QIcon applicationIcon() {
    QSvgRenderer renderer(QStringLiteral(":/quadrel/quadrel.svg"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace quadrel::ui
