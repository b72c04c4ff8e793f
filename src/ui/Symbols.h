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

/// A symbol of the interface by its name ("arrow.clockwise", "gearshape" …):
/// the matching freedesktop theme icon, or the bundled drawing in `color`.
QIcon symbol(const QString& name, const QColor& color, SymbolSource source = SymbolSource::theme);

/// The freedesktop icon name standing for a symbol; empty when there is none.
QString themeIconName(const QString& symbolName);

/// Quadrel's own icon.
QIcon applicationIcon();

} // namespace quadrel::ui
