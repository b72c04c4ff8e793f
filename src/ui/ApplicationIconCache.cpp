/*
 * Turns the raw pixels of application icons into Qt pictures and keeps them under the address of
 * the shared icon object. Both public lookups go through entry(), which converts an icon on first
 * sight and otherwise hands back the stored result; when it yields nothing they fall back to one
 * generic symbol, made on first need. Entries refer to their icon weakly, so the cache never keeps
 * one alive. Pictures of icons that are gone stay until the next conversion sweeps them out.
 */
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
    if (const Entry* found = entry(source))
        return found->icon;
    if (m_generic.isNull())
        m_generic = symbol(QStringLiteral("application-x-executable"), QColor(0x80, 0x80, 0x80));
    return m_generic;
}

const ApplicationIconCache::Entry*
ApplicationIconCache::entry(const SharedApplicationIcon& source) {
    if (!source)
        return nullptr;
    auto found = m_entries.find(source.get());
    // A freed icon's address can be given to a new one, so a hit counts only if the stored
    // reference still locks to this very object.
    if (found == m_entries.end() || found->second.source.lock() != source) {
        // Forget pictures of icons that are gone before the map grows.
        std::erase_if(m_entries, [](const auto& entry) { return entry.second.source.expired(); });
        // The sweep may have erased the element `found` pointed to, so the iterator is taken anew.
        found = m_entries.insert_or_assign(source.get(), convert(source)).first;
    }
    // An icon that yielded no picture stays in the map too, which saves converting it again on
    // each request.
    return found->second.icon.isNull() ? nullptr : &found->second;
}

QPixmap ApplicationIconCache::pixmap(const SharedApplicationIcon& source, int size,
                                     qreal devicePixelRatio) {
    // In device pixels: size 24 at a ratio of 1.5 gives a 36 × 36 target.
    const QSize target = QSize(size, size) * devicePixelRatio;
    QPixmap pixmap;
    const Entry* found = entry(source);
    // The chosen size points into source->sizes, so its distance from the start is also the index
    // of its picture.
    if (const IconPixels* chosen = found ? source->sizeFor(target.width()) : nullptr)
        pixmap = found->sizes[std::size_t(chosen - source->sizes.data())];
    else
        pixmap = icon(source).pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    // One side must match and the other must not stick out: for a 36 × 36 target, 36 × 20 is kept
    // and 48 × 48 is scaled.
    const bool fits = (pixmap.width() == target.width() && pixmap.height() <= target.height()) ||
                      (pixmap.height() == target.height() && pixmap.width() <= target.width());
    if (!fits)
        pixmap = pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

ApplicationIconCache::Entry ApplicationIconCache::convert(const SharedApplicationIcon& source) {
    ++m_conversions;
    Entry converted{source, {}, {}};
    for (const IconPixels& size : source->sizes) {
        if (!size.isValid()) {
            // The null picture holds the place, so that later indexes still match the source's.
            converted.sizes.emplace_back();
            continue;
        }
        // Window icons come as straight ARGB, not premultiplied.
        QImage image(size.width, size.height, QImage::Format_ARGB32);
        for (int y = 0; y < size.height; ++y) {
            std::memcpy(image.scanLine(y), size.argb.data() + static_cast<size_t>(y) * size.width,
                        static_cast<size_t>(size.width) * sizeof(std::uint32_t));
        }
        converted.sizes.push_back(QPixmap::fromImage(std::move(image)));
        converted.icon.addPixmap(converted.sizes.back());
    }
    if (converted.icon.isNull() && isPlainIconName(source->themeIconName) &&
        QIcon::hasThemeIcon(source->themeIconName))
        converted.icon = QIcon::fromTheme(source->themeIconName);
    return converted;
}

} // namespace quadrel::ui
