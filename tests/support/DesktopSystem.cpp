/*
 * Decides from QUADREL_TEST_DESKTOPS where desktop programs run, and wraps their command lines to
 * match. fromEnvironment() settles the root path, a skip reason or an error; command() puts the
 * root into its prefix without checking it, so callers look at skipReason() and error() first.
 */
#include "DesktopSystem.h"

#include <QProcess>

#include <unistd.h>

namespace quadrel::test {

DesktopSystem DesktopSystem::fromEnvironment() {
    DesktopSystem system;
    if (qEnvironmentVariable("QUADREL_TEST_DESKTOPS") != QLatin1String("current"))
        return system;
    system.m_current = true;
    if (::geteuid() != 0) {
        system.m_skipReason = QStringLiteral(
            "the Debian 13 desktops need root: scripts/current-desktops builds and enters them");
        return system;
    }
    QProcess script;
    script.setStandardInputFile(QProcess::nullDevice());
    script.start(QStringLiteral(QUADREL_SOURCE_DIR "/scripts/current-desktops"), {"path"});
    // waitForFinished() is also false when the script could not start or still runs after 10
    // seconds. The exit status is checked before the code, which means nothing after a crash.
    const bool ready = script.waitForFinished(10000) &&
                       script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    system.m_root = QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed();
    if (!ready || system.m_root.isEmpty())
        system.m_error = QStringLiteral("the Debian 13 desktops are not built: the test "
                                        "current_desktops (scripts/current-desktops ensure) "
                                        "builds them, and says why it could not");
    return system;
}

QStringList DesktopSystem::command(const QString& program, const QStringList& arguments,
                                   Capabilities capabilities) const {
    if (!m_current)
        return QStringList{program} + arguments;
    // The private mount namespace keeps mounts made inside it from spreading back to this machine.
    QStringList entering{
        "unshare", "--mount", "--propagation",
        "private", "--",      QStringLiteral(QUADREL_SOURCE_DIR "/tests/support/enter-root"),
        m_root};
    if (capabilities == Capabilities::dropped)
        entering << QStringLiteral("--uncapped");
    return entering << program << arguments;
}

} // namespace quadrel::test
