#pragma once

#include "model/Commands.h"

#include <QObject>

#include <array>

class QAction;

namespace quadrel {
class AppModel;
}

namespace quadrel::ui {

/// One QAction per command, made once with its text, icon, shortcut and
/// objectName, and shared by every menu, button, global shortcut and
/// command-line hand-over that runs it. What a command does is connected to
/// its action's `triggered` by whoever carries it out.
class CommandActions : public QObject {
    Q_OBJECT

public:
    explicit CommandActions(QObject* parent = nullptr);
    ~CommandActions() override;

    QAction* action(Command command) const;
    /// Runs the command asked for from outside the menus (a global shortcut,
    /// the command line): it runs even while its menu entry is greyed out,
    /// and whoever carries it out says why it cannot go on.
    void trigger(Command command) const;

private:
    std::array<QAction*, commandCount> m_actions{};
};

/// Connects the commands the model carries out on its own (quick split,
/// repeat the last split, undo) to its operations; it reports what happened.
void carryOutModelCommands(const CommandActions& actions, AppModel& model);

} // namespace quadrel::ui
