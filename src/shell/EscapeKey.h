#pragma once

#include <functional>

class QWidget;

namespace quadrel {

/// Runs `close` when Escape is pressed while `window` has the focus,
/// whichever of its controls holds it: the one Escape handling of Quadrel's
/// floating windows (the panel, the tray's popup). A control busy with
/// Escape itself (an open list, a shortcut being recorded) keeps it.
void closeOnEscape(QWidget& window, std::function<void()> close);

} // namespace quadrel
