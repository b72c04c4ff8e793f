#pragma once

#include <QObject>
#include <QString>

namespace quadrel {

class GlobalShortcuts;

namespace ui {
class CommandActions;
}

/// Runs the command of a global shortcut when its combination is released, by
/// triggering the command's shared action. It runs on the main thread from the
/// event loop, never inside the shortcut facility's own callback.
class HotKeyService : public QObject {
    Q_OBJECT

public:
    HotKeyService(const ui::CommandActions& commands, GlobalShortcuts& shortcuts,
                  QObject* parent = nullptr);

    /// Runs the command of a shortcut identifier now; unknown identifiers do nothing.
    void perform(const QString& identifier);

private:
    const ui::CommandActions& m_commands;
};

} // namespace quadrel
