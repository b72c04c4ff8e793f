#pragma once

#include <QString>
#include <QStringList>

namespace quadrel::test {

/// Where a headless desktop's own programs (compositor, shell) come from:
/// this machine, or — with QUADREL_TEST_DESKTOPS=current in the environment —
/// the Debian 13 system that scripts/current-desktops builds, with the
/// desktops people run now (KDE Plasma 6's KWin, GNOME Shell 48). Programs
/// run inside it (chroot) as the very process the test started, and share
/// /tmp with the test: its folders, sockets and X displays.
class DesktopSystem {
public:
    /// The one the environment asks for.
    static DesktopSystem fromEnvironment();

    /// Whether it is the Debian 13 system rather than this machine.
    bool isCurrent() const { return m_current; }
    /// Why its desktops cannot run here without it being a fault (they
    /// need root to be built and entered); empty when they can.
    const QString& skipReason() const { return m_skipReason; }
    /// What is wrong with it when it should work; empty when nothing is.
    const QString& error() const { return m_error; }

    enum class Capabilities { kept, dropped };
    /// The command line (program first) that runs `program`, found on the
    /// system's PATH, with `arguments` on this system. With capabilities
    /// dropped a copy without the file capabilities the program may carry
    /// runs, so that it still dies with the test.
    QStringList command(const QString& program, const QStringList& arguments,
                        Capabilities capabilities = Capabilities::kept) const;

private:
    bool m_current = false;
    QString m_root;
    QString m_skipReason;
    QString m_error;
};

} // namespace quadrel::test
