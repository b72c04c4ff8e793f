/*
 * Checks how an argument list becomes a mode, an optional action and a text. One test runs a table
 * of argument lists through the parser and compares mode and action; the other looks for fixed
 * phrases in the help text.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

using namespace quadrel;
using Mode = CommandLine::Mode;

TEST(CommandLine, ReadsTheModeAndTheAction) {
    struct Case {
        QStringList arguments;
        Mode mode;
        std::optional<ShellAction> action;
    };
    const Case cases[] = {
        {{}, Mode::start, std::nullopt},
        {{"--open-picker"}, Mode::action, ShellAction::openPicker},
        {{"--quick-split"}, Mode::action, ShellAction::quickSplit},
        {{"--repeat-last-split"}, Mode::action, ShellAction::repeatLastSplit},
        {{"--diagnose"}, Mode::diagnose, std::nullopt},
        {{"--version"}, Mode::version, std::nullopt},
        {{"-h"}, Mode::help, std::nullopt},
        // Anything the program does not know is refused, not ignored.
        {{"--reopen"}, Mode::error, std::nullopt},
        {{"--quick-split", "--repeat-last-split"}, Mode::error, std::nullopt},
        {{"somefile"}, Mode::error, std::nullopt},
    };
    for (const Case& c : cases) {
        // The parser expects the program's name first, so the empty case still parses a list of
        // one.
        const CommandLine parsed = CommandLine::parse(QStringList{"quadrel"} + c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.mode, c.mode) << what;
        EXPECT_EQ(parsed.action, c.action) << what;
        // An error's wording is left open here; there only has to be something to tell the user.
        if (c.mode == Mode::error) {
            EXPECT_FALSE(parsed.text.isEmpty()) << what;
        }
    }
}

TEST(CommandLine, HelpShowsHowToBindTheActionsAndWhichDesktopsAreControlled) {
    // The program is called by its full path, yet the usage line must begin with the bare name.
    const QString help = CommandLine::parse({"/usr/bin/quadrel", "--help"}).text;
    EXPECT_TRUE(help.startsWith("Usage: quadrel [options]\n"))
        << help.section(QLatin1Char('\n'), 0, 0).toStdString();
    EXPECT_TRUE(help.contains("--quick-split"));
    EXPECT_TRUE(help.contains("quadrel --quick-split"));
    EXPECT_TRUE(help.contains("bindsym $mod+s exec quadrel --quick-split"));
    EXPECT_TRUE(help.contains("in sway sessions through sway's IPC socket"));
    EXPECT_TRUE(help.contains("QUADREL_BACKEND=x11"));
}
