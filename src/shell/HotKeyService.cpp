#include "shell/HotKeyService.h"

#include "model/Commands.h"
#include "platform/GlobalShortcuts.h"
#include "ui/CommandActions.h"

#include <QTimer>

namespace quadrel {

HotKeyService::HotKeyService(const ui::CommandActions& commands, GlobalShortcuts& shortcuts,
                             QObject* parent)
    : QObject(parent)
    , m_commands(commands) {
    connect(&shortcuts, &GlobalShortcuts::released, this, [this](const QString& identifier) {
        // A fresh turn of the event loop: the facility's handler returns at once.
        QTimer::singleShot(0, this, [this, identifier] { perform(identifier); });
    });
}

void HotKeyService::perform(const QString& identifier) {
    if (const std::optional<Command> command = commandForShortcut(identifier))
        m_commands.trigger(*command);
}

} // namespace quadrel
