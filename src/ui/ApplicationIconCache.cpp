#include "ui/ApplicationIconCache.h"

#include "ui/Symbols.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace quadrel::ui {

namespace {

// Theme icon names are outside input: short, plain names only, never a path.
bool isPlainIconName(const QString& name) {
    if (name.isEmpty() || name.size() > 128 || name.startsWith(u'.'))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u'+';
    });
}

} // namespace

QIcon ApplicationIconCache::icon(const SharedApplicationIcon& source) {
    if (!source) {
        if (m_generic.isNull())
            m_generic = symbol(QStringLiteral("application"), QColor(0x80, 0x80, 0x80));
        return m_generic;
    }
    auto found = m_entries.find(source.get());
    if (found != m_entries.end() && found->second.source.lock() == source)
        return found->second.icon;
    // Forget pictures of icons that are gone before the map grows.
    std::erase_if(m_entries, [](const auto& entry) { return entry.second.source.expired(); });
    QIcon converted = convert(source.get());
    if (converted.isNull())
        converted = icon(nullptr);
    m_entries[source.get()] = Entry{source, converted};
    return converted;
}

QPixmap ApplicationIconCache::pixmap(const SharedApplicationIcon& source, int size,
                                     qreal devicePixelRatio) {
    const QIcon picture = icon(source);
    QPixmap pixmap = picture.pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    const QSize target = QSize(size, size) * devicePixelRatio;
    const bool fits = (pixmap.width() == target.width() && pixmap.height() <= target.height()) ||
                      (pixmap.height() == target.height() && pixmap.width() <= target.width());
    if (!fits)
        pixmap = pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon ApplicationIconCache::convert(const ApplicationIcon* source) {
    ++m_conversions;
    if (source->hasPixels()) {
        // Window icons come as straight ARGB, not premultiplied.
        QImage image(source->width, source->height, QImage::Format_ARGB32);
        for (int y = 0; y < source->height; ++y) {
            std::memcpy(image.scanLine(y),
                        source->argb.data() + static_cast<size_t>(y) * source->width,
                        static_cast<size_t>(source->width) * sizeof(std::uint32_t));
        }
        return QIcon(QPixmap::fromImage(std::move(image)));
    }
    if (isPlainIconName(source->themeIconName) && QIcon::hasThemeIcon(source->themeIconName))
        return QIcon::fromTheme(source->themeIconName);
    return {};
}

} // namespace quadrel::ui
