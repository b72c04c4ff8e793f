#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <span>

namespace quadrel {

/// What a person can ask of Quadrel from its menus, buttons, global shortcuts
/// or command line.
enum class Command {
    openPicker,
    quickSplit,
    repeatLastSplit,
    undo,
    save,
    settings,
    about,
    quit,
};
inline constexpr std::size_t commandCount = 8;

/// How one command is named in each place: its action's `objectName`, the
/// identifier its global shortcut is stored under, and the command-line word
/// (`--open-picker`) that hands it to the running Quadrel. The last two are
/// empty for a command that has none.
struct CommandNames {
    Command command;
    const char* objectName;
    const char* shortcutIdentifier;
    const char* commandLineWord;
};

/// Every command, in the order menus list them.
std::span<const CommandNames> commandTable();
const CommandNames& namesOf(Command command);

/// The command whose global shortcut is stored under `identifier`.
std::optional<Command> commandForShortcut(const QString& identifier);
/// The command a command-line word (without its dashes) names.
std::optional<Command> commandForWord(const QByteArray& word);
/// The identifiers of the commands that take a global shortcut, in table order.
QStringList shortcutIdentifiers();

} // namespace quadrel
