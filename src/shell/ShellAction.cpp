/*
 * Translates between shell actions, commands and the words sent from one start of Quadrel to
 * another, with one table serving both directions.
 */
#include "shell/ShellAction.h"

#include <array>
#include <utility>

namespace quadrel {

namespace {

constexpr const char* reopenWord = "reopen";

// An action missing here, as reopen is, has no command and would be sent as "reopen".
constexpr std::array<std::pair<ShellAction, Command>, 3> handedOver{{
    {ShellAction::openPicker, Command::openPicker},
    {ShellAction::quickSplit, Command::quickSplit},
    {ShellAction::repeatLastSplit, Command::repeatLastSplit},
}};

} // namespace

std::optional<Command> commandOf(ShellAction action) {
    for (const auto& [value, command] : handedOver)
        if (value == action)
            return command;
    return std::nullopt;
}

QByteArray wireName(ShellAction action) {
    const std::optional<Command> command = commandOf(action);
    return command ? QByteArray(namesOf(*command).commandLineWord) : QByteArray(reopenWord);
}

std::optional<ShellAction> actionFromWireName(const QByteArray& word) {
    if (word == reopenWord)
        return ShellAction::reopen;
    const std::optional<Command> command = commandForWord(word);
    // An unknown word gives an empty optional, which equals no row; a command without a row
    // likewise yields no action.
    for (const auto& [value, handed] : handedOver)
        if (command == handed)
            return value;
    return std::nullopt;
}

} // namespace quadrel
