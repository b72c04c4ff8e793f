/*
 * Keeps the command names in one table and looks commands up in it by shortcut identifier or
 * command-line word.
 */
#include "model/Commands.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace quadrel {

namespace {

// An empty string means the command has no such name. More rows than the array size do not
// compile, so the size must grow with the table.
constexpr std::array<CommandNames, 8> table{{
    {Command::openPicker, "open-picker", "openPicker", "open-picker"},
    {Command::quickSplit, "quick-split", "quickSplit", "quick-split"},
    {Command::repeatLastSplit, "repeat-last-split", "repeatLastSplit", "repeat-last-split"},
    {Command::undo, "undo-arrangement", "", ""},
    {Command::save, "save-recipe", "", ""},
    {Command::settings, "open-settings", "", ""},
    {Command::about, "about", "", ""},
    {Command::quit, "quit", "", ""},
}};

} // namespace

std::span<const CommandNames> commandTable() {
    return table;
}

const CommandNames& namesOf(Command command) {
    // Dereferenced without a test for the end, so each Command passed in must have a row.
    return *std::find_if(table.begin(), table.end(),
                         [command](const CommandNames& row) { return row.command == command; });
}

std::optional<Command> commandForShortcut(const QString& identifier) {
    // Skipping empty names keeps an empty identifier from matching the undo row, the first one
    // without a shortcut.
    for (const CommandNames& row : table)
        if (*row.shortcutIdentifier && identifier == QLatin1String(row.shortcutIdentifier))
            return row.command;
    return std::nullopt;
}

std::optional<Command> commandForWord(const QByteArray& word) {
    for (const CommandNames& row : table)
        if (*row.commandLineWord && word == row.commandLineWord)
            return row.command;
    return std::nullopt;
}

QStringList shortcutIdentifiers() {
    QStringList identifiers;
    // The result follows the order of the table; with the rows above it holds three identifiers.
    for (const CommandNames& row : table)
        if (*row.shortcutIdentifier)
            identifiers.append(QString::fromLatin1(row.shortcutIdentifier));
    return identifiers;
}

} // namespace quadrel
