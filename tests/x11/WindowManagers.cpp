/*
 * Describes the window managers the X11 tests run under and decides whether a test can run under a
 * given one. Tests are instantiated from the plain names; each then looks its name up again to get
 * the full entry and asks for a reason to skip before starting a desktop. The table is built anew
 * on each call, so callers get copies and share no state.
 */
#include "WindowManagers.h"

#include <QStandardPaths>

#include <cstdlib>

namespace quadrel::test {

namespace {

// Entries set only what differs from the defaults of WindowManager. Their order is also the order
// in which the test instances are generated.
QList<WindowManager> makeTable() {
    QList<WindowManager> table;
    WindowManager openbox;
    openbox.name = QStringLiteral("openbox");
    openbox.package = openbox.program = QStringLiteral("openbox");
    openbox.announcedName = QStringLiteral("Openbox");
    openbox.arguments = {QStringLiteral("--sm-disable")};
    table << openbox;

    WindowManager fluxbox;
    fluxbox.name = fluxbox.package = fluxbox.program = QStringLiteral("fluxbox");
    fluxbox.announcedName = QStringLiteral("Fluxbox");
    // Its toolbar would take a strip of the screen that the tests do not expect.
    // Without its toolbar, which would take a strip of the screen, and with a
    // wallpaper setter that does nothing: fluxbox's own one pops up an
    // xmessage window (a window of another application) when it finds none.
    fluxbox.homeFiles = {
        {QStringLiteral(".fluxbox/init"), "session.screen0.toolbar.visible: false\n"},
        {QStringLiteral("bin/fbsetbg"), "#!/bin/sh\nexit 0\n", true}};
    // The support test expects exactly this answer for _NET_WM_STRUT_PARTIAL, so the flag has to
    // follow what fluxbox really announces.
    fluxbox.announcesPartialStruts = false;
    table << fluxbox;

    WindowManager icewm;
    icewm.name = icewm.package = icewm.program = QStringLiteral("icewm");
    icewm.announcedName = QStringLiteral("IceWM");
    // Without its task bar, which would take a strip of the screen.
    icewm.homeFiles = {{QStringLiteral(".icewm/preferences"), "ShowTaskBar=0\n"}};
    table << icewm;

    WindowManager metacity;
    metacity.name = metacity.package = metacity.program = QStringLiteral("metacity");
    metacity.announcedName = QStringLiteral("Metacity");
    metacity.arguments = {QStringLiteral("--no-composite"), QStringLiteral("--sm-disable")};
    // Also makes isInstalled() ask for dbus-run-session, so without it this window manager is
    // skipped even when its own program is there.
    metacity.needsSessionBus = true;
    metacity.hasInvisibleBorders = true;
    table << metacity;

    WindowManager xfwm4;
    xfwm4.name = xfwm4.package = xfwm4.program = QStringLiteral("xfwm4");
    xfwm4.announcedName = QStringLiteral("Xfwm4");
    xfwm4.arguments = {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")};
    xfwm4.needsSessionBus = true;
    xfwm4.announcesRestack = false;
    table << xfwm4;

    WindowManager marco;
    marco.name = marco.package = marco.program = QStringLiteral("marco");
    // The announced name is not the program's name here, so the two cannot be derived from each
    // other.
    marco.announcedName = QStringLiteral("Metacity (Marco)");
    marco.arguments = {QStringLiteral("--no-composite"), QStringLiteral("--sm-disable")};
    marco.needsSessionBus = true;
    marco.announcesRestack = false;
    marco.hasInvisibleBorders = true;
    table << marco;

    WindowManager kwin;
    // Three different names: this one labels the tests and is matched against QUADREL_TEST_WMS,
    // the package is what the skip message tells people to install, and the program is what is
    // looked up on the path. The hyphen of the package name would not be allowed in a test name.
    kwin.name = QStringLiteral("kwin");
    kwin.package = QStringLiteral("kwin-x11");
    kwin.program = QStringLiteral("kwin_x11");
    kwin.announcedName = QStringLiteral("KWin");
    kwin.needsSessionBus = true;
    // A Qt program: the tests' offscreen platform would keep it off the X server.
    kwin.environment = {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KWIN_COMPOSE=N")};
    table << kwin;
    return table;
}

bool onPath(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

QList<WindowManager> knownWindowManagers() {
    return makeTable();
}

// Lists every entry, installed or not, so that a missing window manager shows up as a skipped test
// with its reason instead of vanishing from the run.
std::vector<std::string> knownWindowManagerNames() {
    std::vector<std::string> names;
    for (const WindowManager& manager : makeTable())
        names.push_back(manager.name.toStdString());
    return names;
}

// The match is exact and case-sensitive: "kwin" finds an entry, "KWin" gives nullopt.
std::optional<WindowManager> windowManagerNamed(const QString& name) {
    for (const WindowManager& manager : knownWindowManagers())
        if (manager.name == name)
            return manager;
    return std::nullopt;
}

bool isInstalled(const WindowManager& manager) {
    return onPath(manager.program) &&
           (!manager.needsSessionBus || onPath(QStringLiteral("dbus-run-session")));
}

// The selection is a comma-separated list of names; an empty one chooses every window manager.
// With "openbox, kwin" the blank is trimmed, so both are chosen and fluxbox is skipped. The
// selection is checked before the installation, so one that is neither chosen nor installed is
// reported as not chosen.
std::optional<QString> reasonToSkip(const WindowManager& manager, const QByteArray& selection) {
    const QStringList chosen = QString::fromLocal8Bit(selection).split(u',', Qt::SkipEmptyParts);
    bool isChosen = chosen.isEmpty();
    for (const QString& name : chosen)
        isChosen = isChosen || name.trimmed() == manager.name;
    if (!isChosen)
        return manager.name + QStringLiteral(" is not in QUADREL_TEST_WMS (") +
               QString::fromLocal8Bit(selection) + u')';
    if (!isInstalled(manager))
        return manager.name + QStringLiteral(" is not installed (Debian package ") +
               manager.package +
               (manager.needsSessionBus ? QStringLiteral(", and dbus") : QString()) + u')';
    return std::nullopt;
}

// An unset variable reads as an empty selection, so by default all installed window managers are
// tested.
std::optional<QString> reasonToSkip(const WindowManager& manager) {
    return reasonToSkip(manager, qgetenv("QUADREL_TEST_WMS"));
}

} // namespace quadrel::test
