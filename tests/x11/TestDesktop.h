#pragma once

#include "WindowManagers.h"
#include "platform/x11/XcbConnection.h"
#include "split/Rect.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace quadrel::test {

/// A desktop of its own for one test: a virtual X server on a free display
/// (found with -displayfd), optionally openbox, and the clients the test
/// starts. Every process runs in its own process group, which is killed when
/// the desktop goes away, and dies with the test process if that crashes.
class TestDesktop {
public:
    /// Whether clients may also connect over TCP (as clients of another machine do).
    enum class Listening { localOnly, tcp };

    explicit TestDesktop(bool withWindowManager = true, const QString& screen = "1920x1080x24",
                         Listening listening = Listening::localOnly);
    /// The same under `manager`, started with a throw-away home and
    /// configuration (and a session bus of its own when it needs one).
    explicit TestDesktop(const WindowManager& manager,
                         const QString& screen = QStringLiteral("1920x1080x24"));
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    /// Empty when everything started; else what went wrong.
    const QString& error() const { return m_error; }
    /// ":N", for XcbConnection::open and the clients' DISPLAY.
    const QByteArray& display() const { return m_display; }

    /// The window manager's process (the leader of its process group), or -1.
    pid_t windowManagerProcess() const { return m_windowManager; }

    /// Starts a program on this display; its process identifier, or -1.
    pid_t start(const QString& program, const QStringList& arguments);
    /// Starts our test client with one --window argument per entry.
    pid_t startTestClient(const QStringList& windows);
    /// The same, connected over TCP to localhost (needs Listening::tcp).
    pid_t startTestClientOverTcp(const QStringList& windows);
    /// Runs a program on this display to its end; its exit status, or -1.
    int run(const QString& program, const QStringList& arguments);
    /// Kills a process started here (and its group) and reaps it.
    void stop(pid_t process);
    /// Kills the X server, as when a session ends under a running program.
    void stopServer();

private:
    pid_t spawn(const QString& program, const QStringList& arguments, int keepOpen = -1);
    bool waitForWindowManager(std::chrono::milliseconds timeout);
    void startWindowManager(const WindowManager& manager);

    QString m_error;
    QByteArray m_display;
    QByteArray m_configHome;
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    std::vector<pid_t> m_processes;
};

/// Monitors that divide the one screen of a test desktop, as
/// `xrandr --setmonitor NAME geometry none` makes them; they last as long as
/// this object (the server drops them with the connection that defined them).
class VirtualMonitors {
public:
    struct Monitor {
        QByteArray name;
        Rect frame;
        bool isPrimary = false;
    };
    VirtualMonitors(const QByteArray& display, const QList<Monitor>& monitors);
    bool isReady() const { return m_ready; }

private:
    std::shared_ptr<XcbConnection> m_connection;
    bool m_ready = false;
};

/// The window manager's frame window around a client, in root coordinates:
/// what `xwininfo -frame` reports for it.
Rect decoratedFrame(const XcbConnection& connection, xcb_window_t client);

/// How long a key must be held on `display` for the server to repeat it a
/// few times (its auto-repeat delay and three repeat intervals); none when the
/// server does not say.
std::optional<std::chrono::milliseconds> repeatingHold(const QByteArray& display);

/// A connection of its own that holds the server (XGrabServer, taken once the
/// server has answered it): every other program waits until it is let go.
/// None when the display cannot be reached or does not answer in time.
std::shared_ptr<XcbConnection> holdServer(const QByteArray& display);

/// Polls `condition` every few milliseconds until it holds or `timeout` passes.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace quadrel::test
