#pragma once

#include "model/Commands.h"

#include <QByteArray>
#include <QMetaType>

#include <optional>

namespace quadrel {

/// What one start of Quadrel asks of the running instance.
enum class ShellAction {
    reopen,          ///< Quadrel was started again: show the picker panel
    openPicker,      ///< --open-picker
    quickSplit,      ///< --quick-split
    repeatLastSplit, ///< --repeat-last-split
};

/// The command an action hands over; none for `reopen`.
std::optional<Command> commandOf(ShellAction action);
/// The word an action travels as ("reopen", or its command's command-line word).
QByteArray wireName(ShellAction action);
/// The action a word names; none for anything else.
std::optional<ShellAction> actionFromWireName(const QByteArray& word);

} // namespace quadrel

Q_DECLARE_METATYPE(quadrel::ShellAction)
