#pragma once

#include "x11/TestDesktop.h"

#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace quadrel::test {

/// The real quadrel program for one test: a fresh home with its own XDG
/// folders, on a given test desktop. Kills what is still running at the end.
class QuadrelSession {
public:
    explicit QuadrelSession(const TestDesktop& desktop);
    ~QuadrelSession();

    QProcessEnvironment environment() const;
    /// Adds a variable to the environment Quadrel starts with (QT_SCALE_FACTOR, …).
    void setEnvironment(const QString& name, const QString& value) { m_extra.insert(name, value); }
    QString home() const { return m_home.path(); }
    QString configFile() const;
    QString recipesFile() const;
    QString autostartEntry() const;
    /// Quadrel's runtime folder (XDG_RUNTIME_DIR); a private folder in the home.
    QString runtimeFolder() const { return m_runtime; }
    /// Makes the runtime folder a private one nested in the home until its
    /// path is `length` characters long.
    void useRuntimeFolderOfLength(qsizetype length);

    /// Starts the long-running instance (with `arguments`); false when it could not start.
    bool start(const QStringList& arguments = {});
    /// Runs another start of quadrel to its end; its exit status, or -1.
    int run(const QStringList& arguments, int timeoutMs = 20000);
    /// Waits for the long-running instance to end; its exit status, or -1.
    int waitForExit(int timeoutMs = 10000);
    /// Kills the long-running instance at once (SIGKILL).
    void kill();
    qint64 processId() const;
    /// What the instances started with `start` wrote to standard error so far.
    QString log() const;

private:
    const TestDesktop& m_desktop;
    QTemporaryDir m_home;
    QString m_runtime;
    QProcessEnvironment m_extra;
    std::unique_ptr<QProcess> m_process;
};

/// What the tests read of the desktop, over a connection of their own.
class DesktopProbe {
public:
    explicit DesktopProbe(const QByteArray& display);
    const XcbConnection& connection() const { return *m_connection; }

    /// The viewable top-level client of WM_CLASS instance `instance` and
    /// exactly `size`, if there is one.
    std::optional<xcb_window_t> viewableClient(const QByteArray& instance, QSize size) const;
    /// The window's rectangle in root coordinates.
    Rect rootGeometry(xcb_window_t window) const;
    xcb_window_t activeWindow() const;
    /// Where the viewable window of WM_CLASS instance `instance` sits inside
    /// trayer's panel; none when no such icon is embedded there.
    std::optional<Rect> trayIconGeometry(const QByteArray& instance) const;
    /// The viewable icon window of WM_CLASS instance `instance` in trayer's panel.
    std::optional<xcb_window_t> trayIcon(const QByteArray& instance) const;
    /// The innermost window under the pointer.
    xcb_window_t windowUnderPointer() const;
    /// The client windows of a WM_CLASS instance, top-level clients only.
    QList<xcb_window_t> clientsOf(const QByteArray& instance) const;
    /// The viewable menu of WM_CLASS instance `instance`, if there is one.
    std::optional<xcb_window_t> viewableMenu(const QByteArray& instance) const;
    /// The window's title (_NET_WM_NAME).
    QString title(xcb_window_t window) const;
    /// Mapped, and so are its parents (an iconified client is not).
    bool isViewable(xcb_window_t window) const;
    /// Whether another program grabs the key with exactly these modifiers on
    /// the root: the probe's own grab of it is refused (one it gets is given back).
    bool keyIsHeld(xcb_keysym_t keysym, std::uint16_t modifiers) const;

private:
    QByteArray instanceOf(xcb_window_t window) const;
    QList<xcb_window_t> children(xcb_window_t window) const;

    std::shared_ptr<XcbConnection> m_connection;
};

} // namespace quadrel::test
