#pragma once

#include "platform/ApplicationIcon.h"

#include <QIcon>
#include <QPixmap>

#include <memory>
#include <unordered_map>
#include <vector>

namespace quadrel::ui {

/// Turns the icons window discovery hands over into pictures, once per
/// application: every window of an application shares one icon object, and
/// its picture is kept for as long as that object lives.
class ApplicationIconCache {
public:
    /// The icon's picture, fitted into a square of `size` (aspect ratio kept)
    /// at `devicePixelRatio`: of the sizes the window offers, the one the
    /// square's device pixels need (ApplicationIcon::sizeFor), scaled smoothly
    /// when it is not the square's size; a generic application
    /// picture when the icon has neither pixels nor a theme icon the desktop
    /// knows.
    QPixmap pixmap(const SharedApplicationIcon& icon, int size, qreal devicePixelRatio = 1.0);
    /// The icon itself.
    QIcon icon(const SharedApplicationIcon& icon);

    /// How many icons were converted so far.
    int conversions() const { return m_conversions; }

private:
    struct Entry {
        std::weak_ptr<const ApplicationIcon> source;
        QIcon icon;
        /// Each of the source's sizes, in its order (null where invalid).
        std::vector<QPixmap> sizes;
    };

    const Entry* entry(const SharedApplicationIcon& icon);
    Entry convert(const SharedApplicationIcon& icon);

    std::unordered_map<const ApplicationIcon*, Entry> m_entries;
    QIcon m_generic;
    int m_conversions = 0;
};

} // namespace quadrel::ui
