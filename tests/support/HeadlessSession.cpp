/*
 * Starts the processes of a test desktop, keeps them in start order and ends them in reverse.
 * Setup problems are stored in m_error instead of being thrown, so a session has to be checked
 * before use. What the children report comes back as lines on their standard output, read by
 * startBus() and Window::received(), while childCommandLine() looks up grandchildren through
 * /proc.
 */
#include "support/HeadlessSession.h"

#include "support/Eventually.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace quadrel::test {

namespace {

using namespace std::chrono_literals;

// A file that can't be opened reads as empty, which covers /proc entries that vanish when their
// process exits.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool eventuallyTrue(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return pollUntil(condition, timeout);
}

QProcessEnvironment quadrelEnvironment(const QStringList& clientEnvironment, const QString& home) {
    // Built from nothing instead of the system environment, so variables of the session running
    // the tests don't reach Quadrel.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    for (const QString& entry : clientEnvironment)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    // Inserted after the client entries, so these three replace any values given there.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    return environment;
}

HeadlessSession::HeadlessSession(const QString& runtime) {
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    m_runtime = m_folder.filePath(runtime);
    if (!QDir().mkpath(m_runtime) ||
        !QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner))
        m_error = QStringLiteral("could not make the runtime folder");
}

HeadlessSession::~HeadlessSession() {
    // Windows hold bare pointers to processes owned by m_processes, so they go first.
    m_windows.clear();
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess& process = **it;
        // A gentle process gets five seconds to end by itself; if it is still running then, it
        // falls through to the kill.
        if (m_gentle.contains(&process)) {
            process.terminate();
            if (process.waitForFinished(5000))
                continue;
        }
        process.kill();
        process.waitForFinished(5000);
    }
}

QProcessEnvironment HeadlessSession::environmentOf(const QStringList& entries) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    // Only the first '=' separates name and value, so "A=b=c" gives A the value "b=c".
    for (const QString& entry : entries)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    return environment;
}

QProcess* HeadlessSession::spawn(const QString& program, const QStringList& arguments,
                                 const QStringList& environment, Input input) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(environmentOf(environment));
    // The null device gives the child end-of-file at once; with Input::open, standard input stays
    // a pipe the test can write to.
    if (input == Input::none)
        process->setStandardInputFile(QProcess::nullDevice());
    if (qEnvironmentVariableIsEmpty("QUADREL_TEST_VERBOSE"))
        process->setStandardErrorFile(QProcess::nullDevice());
    else
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec, where only simple system calls are allowed. The
    // kernel ties this signal to the thread that started the child, so the child is also killed
    // when that thread ends.
    process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test died before prctl() took effect, no signal would come; a changed parent pid
        // reveals that case.
        if (::getppid() != parent)
            ::_exit(127);
    });
    process->start();
    if (!process->waitForStarted(10000))
        return nullptr;
    // The vector holds pointers, so the returned address stays valid when later processes make it
    // grow.
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

QString HeadlessSession::startBus(const QStringList& arguments) {
    QProcess* bus = spawn(
        QStringLiteral("dbus-daemon"),
        arguments + QStringList{QStringLiteral("--nofork"), QStringLiteral("--print-address")}, {});
    if (!bus)
        return {};
    // The address is the first line the daemon prints. Waiting in short steps lets the loop stop
    // soon after ten seconds, and no output by then gives an empty address.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!bus->canReadLine() && std::chrono::steady_clock::now() < until)
        bus->waitForReadyRead(100);
    return QString::fromUtf8(bus->readLine()).trimmed();
}

HeadlessSession::Window* HeadlessSession::keepWindow(QProcess* process, const QString& title) {
    auto window = std::make_unique<Window>();
    window->process = process;
    window->title = title;
    m_windows.push_back(std::move(window));
    return m_windows.back().get();
}

QStringList HeadlessSession::childCommandLine(qint64 parent, const QString& program) {
    // The kernel lists here only the children started by the parent's main thread, as pids
    // separated by spaces.
    const QByteArray children = readFile(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    for (const QByteArray& child : children.split(' ')) {
        if (child.trimmed().isEmpty())
            continue;
        // Each argument ends with a NUL, so the split adds an empty last entry, which stays in the
        // returned list. A child that is gone gives a single empty argument and fails the name
        // test below.
        const QList<QByteArray> arguments =
            readFile("/proc/" + QString::fromLatin1(child.trimmed()) + "/cmdline").split('\0');
        if (arguments.isEmpty() || !arguments.front().endsWith(program.toLocal8Bit()))
            continue;
        QStringList commandLine;
        for (const QByteArray& argument : arguments)
            commandLine << QString::fromLocal8Bit(argument);
        return commandLine;
    }
    return {};
}

bool HeadlessSession::Window::received(int width, int height, std::chrono::milliseconds timeout) {
    const QString wanted = QStringLiteral("size %1 %2").arg(width).arg(height);
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Reads everything printed so far, and only the last line counts: "size 800 600" followed
        // by "size 400 300" doesn't match 800 × 600. Because lastSize survives between calls, a
        // size that arrived earlier can match at once.
        while (process->canReadLine())
            lastSize = QString::fromUtf8(process->readLine()).trimmed();
        if (lastSize == wanted)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Waits only for the time left until the fixed deadline, so a client that keeps printing
        // can't extend the timeout.
        process->waitForReadyRead(int(left.count()));
    }
}

} // namespace quadrel::test
