/*
 * Writes the texts that tell the user how to bind Quadrel's commands on a desktop where this class
 * binds no key itself. Each static function builds one translated note; the caller picks the
 * fitting one and passes it to the constructor, and the object then hands it back as it is.
 */
#include "platform/backend/DesktopKeyBindings.h"

#include <QCoreApplication>

namespace quadrel {

DesktopKeyBindings::DesktopKeyBindings(QString note, QObject* parent)
    : GlobalShortcuts(parent)
    , m_note(std::move(note)) {}

QString DesktopKeyBindings::i3Note(bool sway) {
    // `i3Note(true)` fills in "sway" and sway's path, `i3Note(false)` those of i3. `$mod` stays as
    // written, because `arg` replaces only the `%` markers.
    return QCoreApplication::translate(
               "quadrel::DesktopKeyBindings",
               "Shortcuts are set in %1's own configuration (%2). Add lines like these, "
               "with the keys you choose, then reload it:\n\n"
               "bindsym $mod+Ctrl+p exec quadrel --open-picker\n"
               "bindsym $mod+Ctrl+s exec quadrel --quick-split\n"
               "bindsym $mod+Ctrl+r exec quadrel --repeat-last-split")
        .arg(sway ? QStringLiteral("sway") : QStringLiteral("i3"),
             sway ? QStringLiteral("~/.config/sway/config")
                  : QStringLiteral("~/.config/i3/config"));
}

QString DesktopKeyBindings::plasmaNote() {
    return QCoreApplication::translate(
        "quadrel::DesktopKeyBindings",
        "Shortcuts are set in KDE Plasma's System Settings → Shortcuts: choose "
        "Add New → Command or Script, and bind the keys you choose to the "
        "commands quadrel --open-picker, quadrel --quick-split and quadrel "
        "--repeat-last-split.");
}

QString DesktopKeyBindings::keyboardSettingsNote() {
    return QCoreApplication::translate(
        "quadrel::DesktopKeyBindings",
        "Shortcuts are set in the desktop's own keyboard settings: bind the "
        "keys you choose to the commands quadrel --open-picker, quadrel "
        "--quick-split and quadrel --repeat-last-split.");
}

} // namespace quadrel
