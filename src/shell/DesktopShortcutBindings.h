#pragma once

#include "model/ShortcutBindings.h"
#include "platform/GlobalShortcuts.h"

namespace quadrel {

/// The settings' view of the desktop's global shortcuts: what the recorders
/// read and change, passed on to the platform's shortcut service.
class DesktopShortcutBindings : public ShortcutBindings {
    Q_OBJECT

public:
    explicit DesktopShortcutBindings(GlobalShortcuts& shortcuts, QObject* parent = nullptr);

    QStringList identifiers() const override;
    QString binding(const QString& identifier) const override;
    BindingResult setBinding(const QString& identifier, const QString& sequence) override;
    BindingResult state(const QString& identifier) const override;
    QString desktopBindingNote() const override;

private:
    GlobalShortcuts& m_shortcuts;
};

} // namespace quadrel
