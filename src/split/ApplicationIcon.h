#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace quadrel {

/// An application's icon as the platform hands it over, free of any GUI type so
/// that the core stays QtCore-only. Either pixels (ARGB32, not premultiplied,
/// as _NET_WM_ICON gives them: row by row, `width * height` values) or the name
/// of a theme icon, or both; the views turn it into a picture.
struct ApplicationIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    QString themeIconName;

    bool hasPixels() const {
        return width > 0 && height > 0 &&
               argb.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
    }

    friend bool operator==(const ApplicationIcon&, const ApplicationIcon&) = default;
};

/// Icons are shared by every window of an application.
using SharedApplicationIcon = std::shared_ptr<const ApplicationIcon>;

} // namespace quadrel
