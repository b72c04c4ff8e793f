#pragma once

#include <functional>

class QWidget;

namespace quadrel {

/// Runs `close` when Escape is pressed in `window`, whichever of its
/// controls has the focus: the one Escape handling of Quadrel's floating
/// windows (the panel, the tray's popup). Windows of their own over it (an
/// open list, a dialog) keep their Escape.
void closeOnEscape(QWidget& window, std::function<void()> close);

} // namespace quadrel
