/*
 * Builds the picker and settings views behind plain QWidget pointers, so callers need not include
 * the view classes; the caller takes ownership.
 */
#include "shell/ShellViews.h"

#include "shell/DesktopShortcutBindings.h"
#include "ui/SettingsView.h"
#include "ui/SplitPickerView.h"

namespace quadrel {

QWidget* makePickerView(AppModel& model, bool inPanel, const ui::CommandActions& commands,
                        PickerActions actions) {
    return new SplitPickerView(model,
                               inPanel ? PickerPresentation::panel : PickerPresentation::trayPopup,
                               commands, std::move(actions));
}

QWidget* makeSettingsView(AppModel& model, LaunchAtLoginController& launchAtLogin,
                          GlobalShortcuts& shortcuts, std::function<void()> openHelp) {
    // The view's recorders read the shortcuts through bindings that live as
    // long as the view.
    auto* bindings = new DesktopShortcutBindings(shortcuts);
    // The view needs the bindings in its constructor, so they start without a parent and are
    // handed to the view afterwards, which then deletes them.
    auto* view = new SettingsView(model, launchAtLogin, *bindings, std::move(openHelp));
    bindings->setParent(view);
    return view;
}

} // namespace quadrel
