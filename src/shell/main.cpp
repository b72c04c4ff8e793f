// The `quadrel` command. It reads its arguments and answers --help, --version
// and --diagnose of an X11 desktop itself; running Quadrel, handing actions to
// it and looking at the other desktops is the application module's work,
// loaded only then.
#include "i18n/Translations.h"
#include "platform/backend/X11Desktop.h"
#include "shell/ApplicationModule.h"
#include "shell/CommandLine.h"
#include "shell/Diagnose.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace quadrel;

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CommandLine command = CommandLine::parse(arguments);
    if (command.mode == CommandLine::Mode::action || command.mode == CommandLine::Mode::start) {
        const QByteArray action = command.action ? wireName(*command.action) : QByteArray();
        return runApplicationModule(argc, argv, command.action ? action.constData() : nullptr);
    }

    // What the command answers itself, in the person's language: read again
    // once the catalogues are in place.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quadrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUADREL_VERSION));
    const Translations translations;
    command = CommandLine::parse(arguments);
    switch (command.mode) {
    case CommandLine::Mode::help:
    case CommandLine::Mode::version:
        QTextStream(stdout) << command.text;
        return 0;
    case CommandLine::Mode::error:
        QTextStream(stderr) << command.text << '\n'
                            << QCoreApplication::translate("main", "Try 'quadrel --help'.") << '\n';
        return 1;
    case CommandLine::Mode::diagnose: {
        const SessionFacts facts = readSessionFacts();
        const BackendChoice choice = chooseBackend(facts);
        // X11 is looked at from here; the other backends' libraries load
        // with the application module.
        if (choice.fits() && choice.backend != QLatin1String("x11"))
            return runDiagnoseModule();
        return diagnose(
            facts, choice,
            [](const BackendChoice&, const SessionFacts& session, const PlatformOptions& options) {
                return openX11Desktop(session, options);
            });
    }
    case CommandLine::Mode::action:
    case CommandLine::Mode::start:
        break;
    }
    return 1;
}
