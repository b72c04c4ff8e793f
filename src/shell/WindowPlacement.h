#pragma once

#include "platform/Screens.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace quadrel {

/// Where the floating panel goes: centred on the usable area of the first
/// screen whose frame holds the pointer, else of the first (primary) screen.
/// None when there are no screens (the toolkit then places it).
std::optional<QPoint> centredPanelOrigin(const QList<ScreenGeometry>& screens,
                                         std::optional<QPoint> pointer, QSize size);

/// Where the tray's popup goes: next to the icon, on the side of the icon that
/// faces the middle of its screen, moved as little as needed to lie wholly in
/// that screen's usable area. `anchor` is the icon (or the pointer when the
/// tray does not tell where its icon is).
QPoint trayPopupOrigin(const QList<ScreenGeometry>& screens, const QRect& anchor, QSize size);

} // namespace quadrel
