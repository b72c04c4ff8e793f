/*
 * Turns the argument list into one CommandLine value without printing, exiting or starting
 * anything; the caller acts on the mode it finds there. The options are declared first, then the
 * parsed result is checked in a fixed order: bad input, help, version, diagnose and last the
 * actions. One table of actions supplies both the options offered and the value returned. With no
 * option given, the mode keeps its default, start.
 */
#include "shell/CommandLine.h"

#include "shell/Session.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace quadrel {

namespace {

// Must equal the literal context in the QT_TRANSLATE_NOOP entries below: a lookup under another
// context misses their translations and gives the source text back.
constexpr char context[] = "quadrel::CommandLine";

QString translated(const char* text) {
    return QCoreApplication::translate(context, text);
}

struct ActionOption {
    ShellAction action;
    const char* description;
};

// The descriptions are only marked for translation here and looked up when parse runs, because a
// constant table exists before any translator is installed. parse pairs its options with these
// rows by index.
constexpr ActionOption actionOptions[] = {
    {ShellAction::openPicker,
     QT_TRANSLATE_NOOP("quadrel::CommandLine",
                       "Show the picker of the running Quadrel (starting it first).")},
    {ShellAction::quickSplit,
     QT_TRANSLATE_NOOP("quadrel::CommandLine", "Put the two most recently used applications side "
                                               "by side, through the running Quadrel.")},
    {ShellAction::repeatLastSplit,
     QT_TRANSLATE_NOOP("quadrel::CommandLine",
                       "Repeat the last split, through the running Quadrel.")},
};

QString helpFooter() {
    return QCoreApplication::translate(
               "quadrel::CommandLine",
               "\nWithout options, Quadrel starts in the system tray (or, when it already runs, "
               "shows its picker).\n\n"
               "Your desktop's own keyboard settings can bind the actions, for example in "
               "GNOME:\n"
               "  Settings > Keyboard > Custom Shortcuts > Add: command 'quadrel --quick-split'\n"
               "or in sway and i3: bindsym $mod+s exec quadrel --quick-split\n\n") +
           QString::fromLatin1(desktopsNote) + QLatin1Char('\n');
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "quadrel::CommandLine",
        "Tiles the windows you choose: two or three side by side or stacked."));
    const QCommandLineOption helpOption(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("quadrel::CommandLine", "Show this help and end."));
    const QCommandLineOption versionOption(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("quadrel::CommandLine", "Show the version and end."));
    const QCommandLineOption diagnoseOption(
        QStringLiteral("diagnose"),
        QCoreApplication::translate(
            "quadrel::CommandLine",
            "Print the backend chosen for this session and why, the window manager "
            "or compositor, the screens and the windows Quadrel can arrange, "
            "tab-separated, for a bug report."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(diagnoseOption);
    QList<QCommandLineOption> actions;
    // Adds one option per row, in the table's order; the loop at the end of parse relies on both
    // lists having the same order.
    for (const ActionOption& option : actionOptions) {
        actions.append(QCommandLineOption(QString::fromLatin1(wireName(option.action)),
                                          translated(option.description)));
        parser.addOption(actions.back());
    }

    CommandLine result;
    // Unlike process(), parse() neither prints nor ends the program. On an unknown option, for
    // instance, it returns false and the message travels back in the result.
    if (!parser.parse(arguments)) {
        result.mode = Mode::error;
        result.text = parser.errorText();
        return result;
    }
    // No option here takes a value, so a bare word is an error, even beside --help. Only its first
    // 80 characters are quoted, which bounds the message.
    if (!parser.positionalArguments().isEmpty()) {
        result.mode = Mode::error;
        result.text =
            QCoreApplication::translate("quadrel::CommandLine", "Unexpected argument '%1'.")
                .arg(parser.positionalArguments().front().left(80));
        return result;
    }
    // From here the order decides between options given together: --version --help gives help, and
    // --diagnose beside an action gives diagnose.
    if (parser.isSet(helpOption)) {
        result.mode = Mode::help;
        // Qt names the program by what it knows of it, which before the
        // application object exists is nothing: the first line is ours.
        const QString program =
            arguments.isEmpty() ? QString() : QFileInfo(arguments.front()).fileName();
        const QString qtHelp = parser.helpText();
        // Qt's text is kept from its first newline on. arg() applies to the usage line alone, so a
        // percent sign in the text appended after it is not taken for a placeholder.
        result.text = QCoreApplication::translate("quadrel::CommandLine", "Usage: %1 [options]")
                          .arg(program.isEmpty() ? QStringLiteral("quadrel") : program) +
                      qtHelp.mid(qtHelp.indexOf(QLatin1Char('\n'))) + helpFooter();
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.mode = Mode::version;
        result.text = QStringLiteral("quadrel " QUADREL_VERSION "\n");
        return result;
    }
    if (parser.isSet(diagnoseOption)) {
        result.mode = Mode::diagnose;
        return result;
    }
    // Each option is asked about once, so the same action given twice counts as one, while two
    // different actions are an error.
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (parser.isSet(actions[i])) {
            if (result.action) {
                // Replaces the whole result, so that the action found first does not stay in it
                // beside the error.
                result = {Mode::error, std::nullopt, {}};
                result.text = QCoreApplication::translate("quadrel::CommandLine",
                                                          "Give one action at a time.");
                return result;
            }
            result.mode = Mode::action;
            result.action = actionOptions[i].action;
        }
    return result;
}

} // namespace quadrel
