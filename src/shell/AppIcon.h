#pragma once

#include <QIcon>

namespace quadrel {

/// Quadrel's icon: the installed theme icon, else one drawn here (a window
/// split in two), so that the tray never shows an empty square.
QIcon appIcon();

} // namespace quadrel
