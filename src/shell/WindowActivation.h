#pragma once

class QWidget;

namespace quadrel {

class PanelWindowing;

/// Asks the desktop to give a top-level widget the focus as soon as the
/// window manager has mapped it (at once when it is mapped already). A later
/// request replaces one still waiting.
void activateWhenMapped(QWidget& widget, PanelWindowing& windowing);

} // namespace quadrel
