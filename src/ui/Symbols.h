#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace quadrel::ui {

/// Where a symbol's look comes from.
enum class SymbolSource {
    /// The desktop's icon theme when it has the icon, else our own drawing.
    theme,
    /// Always our own drawing, in the given colour (for symbols whose colour
    /// carries meaning: errors, the accent).
    tinted,
};

/// A symbol of the interface by its freedesktop icon name ("view-refresh",
/// "configure" …): the desktop's theme icon of that name, or Quadrel's own
/// drawing of it in `color`.
QIcon symbol(const QString& name, const QColor& color, SymbolSource source = SymbolSource::theme);

/// Quadrel's own icon.
QIcon applicationIcon();

} // namespace quadrel::ui
