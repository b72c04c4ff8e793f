#pragma once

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

/// The word an action travels as ("reopen", "open-picker", …); also its command-line option.
QByteArray wireName(ShellAction action);
/// The action a word names; none for anything else.
std::optional<ShellAction> actionFromWireName(const QByteArray& word);

} // namespace quadrel

Q_DECLARE_METATYPE(quadrel::ShellAction)
