#pragma once

#include <functional>

namespace quadrel {

/// Where the picker is shown: in the popup of the tray icon, or in the
/// floating panel.
enum class PickerPresentation { trayPopup, panel };

/// What the picker asks of the application around it. Every action may be
/// empty; an empty action does nothing, except `quit`, whose default ends
/// the application.
struct PickerActions {
    /// Opens the settings window.
    std::function<void()> openSettings = {};
    /// Closes the tray popup (tray presentation).
    std::function<void()> dismiss = {};
    /// Brings Quadrel forward: the picker's window takes the keyboard focus.
    /// Called before the settings and About open, and when a dialog the
    /// picker opened closes, so that the focus comes back to the picker.
    std::function<void()> activateApplication = {};
    /// Opens the help page.
    std::function<void()> openHelp = {};
    /// Ends the application; empty means QCoreApplication::quit.
    std::function<void()> quit = {};
};

} // namespace quadrel
