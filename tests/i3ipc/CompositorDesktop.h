#pragma once

#include "split/Rect.h"
#include "support/HeadlessSession.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace quadrel::test {

/// A compositor of its own for one test: headless sway (run as an
/// unprivileged user, with a runtime folder and home of its own, as sway
/// refuses root), or i3 on a virtual X server. Every process is a direct
/// child, killed by its pid when the desktop goes away and with the test
/// process if that dies.
class CompositorDesktop : public HeadlessSession {
public:
    enum class Kind { sway, i3 };
    static std::optional<Kind> kindNamed(const std::string& name);
    /// The package to install when the compositor is missing, else none.
    static std::optional<QString> missingPackage(Kind kind);

    /// `swayArguments` go to sway's command line (its `-D` debug options).
    explicit CompositorDesktop(Kind kind, const QStringList& swayArguments = {});

    Kind kind() const { return m_kind; }
    /// The IPC socket.
    const QString& socketPath() const { return m_socketPath; }
    /// What a client needs in its environment to reach the compositor.
    QStringList clientEnvironment() const;
    /// The X display of i3; empty under sway.
    const QByteArray& xDisplay() const { return m_xDisplay; }
    /// The compositor's process id (for holding it stopped).
    qint64 compositorProcessId() const { return m_compositor; }

    /// Starts a test window and waits until the compositor lists it.
    Window* startWindow(const QString& appId, const QString& title, const QStringList& extra = {});
    /// `count` terminals of one foot server (a light way to many windows);
    /// whether the compositor lists them all in time.
    bool startFootWindows(int count);
    /// Kills a window's client and waits until the compositor drops the window.
    void closeWindow(Window* window);

    /// Plugs a keyboard into sway's seat, which has none when headless: a
    /// virtual keyboard that stays until the desktop goes away, so that
    /// clients started afterwards take keys from the start. Whether the seat
    /// lists it.
    bool plugKeyboard();
    /// Types with `wtype` on a virtual keyboard of its own (its arguments:
    /// text, `-k` key, `-M`/`-m` modifier, `-d` delay); whether it typed. The
    /// focused client receives the keys once plugKeyboard() has given the
    /// seat a keyboard.
    bool type(const QStringList& arguments);

    /// Starts a session bus of the desktop's own; its address, empty when it did not start.
    QString startSessionBus();

    /// Runs a command over a connection of the test's own; whether it succeeded.
    bool command(const QString& command);
    /// GET_TREE over the test's own connection, as JSON.
    QByteArray tree();
    /// What the compositor shows of the window titled `title`: the frame the
    /// user sees (sway draws the title bar above `rect`, i3 inside it) and
    /// the size it gave the client, read from the tree without Quadrel's code.
    struct Seen {
        Rect frame;
        Rect content;
        bool floating = false;
        bool focused = false;
        qint64 id = 0;
        /// The border width of the layout sway has carried out; the rest
        /// is the layout it was asked for, which clients may not have yet.
        int appliedBorderWidth = 0;
    };
    std::optional<Seen> seen(const QString& title);
    /// Whether a window of the application with this app id is mapped.
    bool showsApplication(const QString& appId);
    /// The usable area of the focused workspace.
    Rect workspaceArea();

private:
    void startSway(const QStringList& arguments);
    void startI3();
    bool waitForSocket();

    Kind m_kind;
    QString m_socketPath;
    QString m_waylandDisplay;
    QByteArray m_xDisplay;
    qint64 m_compositor = 0;
};

} // namespace quadrel::test
