#pragma once

#include <QString>

namespace quadrel::ui {

/// A tooltip that shows `text` exactly as written. The toolkit reads a tooltip
/// that looks like markup as rich text (and loads the pictures it names), and
/// application names and window titles come from other programs.
QString plainToolTip(const QString& text);

} // namespace quadrel::ui
