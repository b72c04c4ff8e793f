#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace quadrel::test {

/// A file written into a window manager's throw-away home before it starts.
struct HomeFile {
    /// Relative to the home; programs in "bin/" come first on its PATH.
    QString path;
    QByteArray content;
    bool isExecutable = false;

    friend bool operator==(const HomeFile&, const HomeFile&) = default;
};

/// One window manager the integration tests can run a desktop under: how to
/// start it on a bare virtual X server and what it is known to announce.
struct WindowManager {
    /// Short lower-case name, as QUADREL_TEST_WMS and the test names spell it.
    QString name;
    /// The Debian package that brings it.
    QString package;
    QString program;
    QStringList arguments;
    /// It wants a D-Bus session bus (it is started under dbus-run-session).
    bool needsSessionBus = false;
    /// Further environment for it, NAME=value.
    QStringList environment;
    QList<HomeFile> homeFiles;
    /// The name it gives itself in _NET_WM_NAME of its check window.
    QString announcedName;
    /// Announces _NET_RESTACK_WINDOW (the rest raise with ConfigureWindow).
    bool announcesRestack = true;
    /// Announces _NET_WM_STRUT_PARTIAL (the rest read only _NET_WM_STRUT).
    bool announcesPartialStruts = true;
    /// Its frame window is wider than client + _NET_FRAME_EXTENTS (invisible
    /// resize borders around the visible frame).
    bool hasInvisibleBorders = false;

    friend bool operator==(const WindowManager&, const WindowManager&) = default;
};

/// Every window manager the tests know, openbox first.
QList<WindowManager> knownWindowManagers();

/// Their names, for instantiating parameterized tests over them.
std::vector<std::string> knownWindowManagerNames();

/// The entry named `name`, if the table has one.
std::optional<WindowManager> windowManagerNamed(const QString& name);

/// Its program can be found on PATH (and dbus-run-session, when it needs a bus).
bool isInstalled(const WindowManager& manager);

/// Why a test under `manager` cannot run here, or nothing when it can: not
/// chosen by `selection` (QUADREL_TEST_WMS: comma-separated names; unset or
/// empty chooses every installed one), or not installed.
std::optional<QString> reasonToSkip(const WindowManager& manager, const QByteArray& selection);

/// The same, for the selection in this process's environment.
std::optional<QString> reasonToSkip(const WindowManager& manager);

} // namespace quadrel::test
