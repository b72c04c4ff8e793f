#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace quadrel {

/// One size of an application's icon: ARGB32, not premultiplied, as
/// _NET_WM_ICON gives it (row by row, `width * height` values).
struct IconPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    bool isValid() const {
        return width > 0 && height > 0 &&
               argb.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
    }
    /// The side of the square it fits in.
    int edge() const { return width > height ? width : height; }

    friend bool operator==(const IconPixels&, const IconPixels&) = default;
};

/// An application's icon as the platform hands it over, free of any GUI type so
/// that the core stays QtCore-only: the sizes the application offers (smallest
/// first), or the name of a theme icon, or both; the views turn it into a
/// picture at the size they draw at.
struct ApplicationIcon {
    std::vector<IconPixels> sizes;
    QString themeIconName;

    bool hasPixels() const {
        for (const IconPixels& size : sizes)
            if (size.isValid())
                return true;
        return false;
    }

    /// The size to draw in a square of `deviceEdge` device pixels: the one
    /// that fits it exactly, else the smallest larger one (scaled down keeps
    /// it sharp), else the largest; none without pixels.
    const IconPixels* sizeFor(int deviceEdge) const {
        const IconPixels* atLeast = nullptr;
        const IconPixels* largest = nullptr;
        for (const IconPixels& size : sizes) {
            if (!size.isValid())
                continue;
            if (size.edge() >= deviceEdge && (!atLeast || size.edge() < atLeast->edge()))
                atLeast = &size;
            if (!largest || size.edge() > largest->edge())
                largest = &size;
        }
        return atLeast ? atLeast : largest;
    }

    friend bool operator==(const ApplicationIcon&, const ApplicationIcon&) = default;
};

/// Icons are shared by every window of an application.
using SharedApplicationIcon = std::shared_ptr<const ApplicationIcon>;

} // namespace quadrel
