#pragma once

#include "platform/GlobalShortcuts.h"

namespace quadrel {

/// Global shortcuts on a desktop that lends no program a key (a Wayland
/// compositor without the desktop portal's GlobalShortcuts): nothing is bound
/// here; the note says how to bind Quadrel's commands in the desktop itself.
class DesktopKeyBindings : public GlobalShortcuts {
    Q_OBJECT

public:
    explicit DesktopKeyBindings(QString note, QObject* parent = nullptr);

    QString binding(const QString&) const override { return {}; }
    BindingResult setBinding(const QString&, const QString&) override {
        return BindingResult::unavailable;
    }
    BindingResult state(const QString&) const override { return BindingResult::bound; }
    QString desktopBindingNote() const override { return m_note; }

    /// sway's and i3's: `bindsym … exec` lines for their configuration file.
    static QString i3Note(bool sway);
    /// KDE Plasma's: System Settings → Shortcuts, with the commands.
    static QString plasmaNote();
    /// Any other desktop's: its keyboard settings, with the commands.
    static QString keyboardSettingsNote();

private:
    QString m_note;
};

} // namespace quadrel
