/*
 * Runs a real sway or i3 without a screen and lets tests start windows in it and read back what it
 * did with them. The constructor starts the compositor and returns once its IPC socket answers; a
 * failure is left in m_error, with the remaining steps skipped. Clients are then started with
 * clientEnvironment(), which relies on the display and socket found during that start. What the
 * compositor shows is read from its JSON tree over the IPC socket, and changes are awaited by
 * asking repeatedly.
 */
#include "CompositorDesktop.h"

#include "platform/i3ipc/I3IpcChannel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <functional>

namespace quadrel::test {

namespace {

using namespace std::chrono_literals;

/// sway's own request for its input devices.
constexpr auto swayGetInputs = static_cast<I3IpcMessage>(100);

/// sway refuses to run as root: it runs as nobody.
constexpr uid_t compositorUser = 65534;
// Both ids are written out again as text in the arguments for setpriv. They have to agree, or the
// folders would belong to another user than the one sway runs as.
constexpr gid_t compositorGroup = 65534;

// A missing or malformed member reads as 0, so a value that is no object gives a rectangle of
// zeros.
Rect rectOf(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    return {o.value("x").toDouble(), o.value("y").toDouble(), o.value("width").toDouble(),
            o.value("height").toDouble()};
}

/// The first window (a container, not a workspace or output) that `matches`.
std::optional<QJsonObject> findWindow(const QJsonObject& node,
                                      const std::function<bool(const QJsonObject&)>& matches) {
    // The node itself is tried before its children. Containers that only group windows have the
    // type \"con\" too, so `matches` has to test something that a window alone has.
    if ((node.value("type").toString() == "con" ||
         node.value("type").toString() == "floating_con") &&
        matches(node))
        return node;
    // Tiled children are searched before floating ones, each to its full depth, so of two windows
    // that match under one node the tiled one is found.
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(key).toArray())
            if (auto found = findWindow(child.toObject(), matches))
                return found;
    return std::nullopt;
}

} // namespace

std::optional<CompositorDesktop::Kind> CompositorDesktop::kindNamed(const std::string& name) {
    if (name == "sway")
        return Kind::sway;
    if (name == "i3")
        return Kind::i3;
    return std::nullopt;
}

// Names the package to install, not the program that is missing, and stops at the first one: with
// both Xvfb and i3 missing, the answer is i3-wm.
std::optional<QString> CompositorDesktop::missingPackage(Kind kind) {
    if (kind == Kind::sway) {
        if (QStandardPaths::findExecutable("sway").isEmpty())
            return QStringLiteral("sway");
        // sway is started through setpriv, which comes with util-linux.
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            return QStringLiteral("util-linux");
        return std::nullopt;
    }
    if (QStandardPaths::findExecutable("i3").isEmpty())
        return QStringLiteral("i3-wm");
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        return QStringLiteral("xvfb");
    return std::nullopt;
}

CompositorDesktop::CompositorDesktop(Kind kind, const QStringList& swayArguments)
    : HeadlessSession(QStringLiteral("client-runtime"))
    , m_kind(kind) {
    // The base class may have failed already; its error is kept and no compositor is started.
    if (!m_error.isEmpty())
        return;
    if (kind == Kind::sway)
        startSway(swayArguments);
    else
        startI3();
}

// The order is fixed: the folders and the configuration have to be readable for the compositor's
// user before sway starts, and the Wayland socket is looked for only once sway answers.
void CompositorDesktop::startSway(const QStringList& arguments) {
    // The folder is root's: sway (as nobody) reads its configuration through it.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
    const QString runtime = filePath("sway-runtime");
    const QString home = filePath("sway-home");
    for (const QString& folder : {runtime, home}) {
        QDir().mkpath(folder);
        // Giving a folder to another user takes root's rights, so without them the start ends
        // here. The folder is then closed to others, because a runtime folder has to be its user's
        // alone.
        if (::chown(QFile::encodeName(folder).constData(), compositorUser, compositorGroup) != 0) {
            m_error = "could not hand " + folder + " to the compositor's user";
            return;
        }
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
    QFile config(filePath("sway-config"));
    // One output of a fixed size lets tests count on positions, and focus that ignores the pointer
    // changes only when a test or a new window changes it. Without XWayland sway starts no X
    // server.
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("xwayland disable\n"
                     "output HEADLESS-1 resolution 1920x1080 position 0 0\n"
                     "focus_follows_mouse no\n") <= 0) {
        m_error = "could not write the configuration";
        return;
    }
    // Closing writes out what QFile still buffers; sway could otherwise read an empty or partial
    // file.
    config.close();
    // The file belongs to the user running the test, so sway reads it with the rights of others.
    config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ReadOther);
    // setpriv drops the user, the group and the supplementary groups before it becomes sway. The
    // variables let wlroots run on a machine with no screen, no input devices and no GPU: a
    // headless output, no failure over missing devices, and drawing in software.
    QProcess* sway = spawn("setpriv",
                           QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "sway",
                                       "-c", config.fileName()} +
                               arguments,
                           {"HOME=" + home, "XDG_RUNTIME_DIR=" + runtime, "WLR_BACKENDS=headless",
                            "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"});
    if (!sway) {
        m_error = "sway did not start";
        return;
    }
    m_compositor = sway->processId();
    // setpriv runs sway in its own process: the socket carries that id.
    m_socketPath = QStringLiteral("%1/sway-ipc.%2.%3.sock")
                       .arg(runtime)
                       .arg(compositorUser)
                       .arg(sway->processId());
    if (!waitForSocket()) {
        m_error = "sway did not answer on " + m_socketPath;
        return;
    }
    // QDir lists sockets only with the System filter. The number after \"wayland-\" is sway's
    // choice, so the folder is searched, and the lock file beside the socket is passed over. The
    // full path is kept because clients get another XDG_RUNTIME_DIR, in which a bare name would
    // not be found.
    for (const QString& name : QDir(runtime).entryList({"wayland-*"}, QDir::System))
        if (!name.endsWith(".lock"))
            m_waylandDisplay = runtime + u'/' + name;
    if (m_waylandDisplay.isEmpty())
        m_error = "sway opened no Wayland socket";
}

// Two servers in turn: Xvfb picks a free display and reports its number through the pipe, then i3
// starts on that display. Choosing a number here instead could collide with an X server already
// running.
void CompositorDesktop::startI3() {
    int fds[2];
    if (::pipe(fds) != 0) {
        m_error = "no pipe for -displayfd";
        return;
    }
    // The write end stays open in the child only.
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    QProcess* server = spawn(
        "Xvfb",
        {"-displayfd", QString::number(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
        {});
    ::close(fds[1]);
    // The parent's write end is closed by now, so if Xvfb dies, read returns 0 and the loop ends
    // early instead of using up its 15 seconds.
    QByteArray number;
    pollfd descriptor{fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + 15s;
    while (server && !number.endsWith('\n') && std::chrono::steady_clock::now() < until) {
        // Short waits let the deadline be checked in between. The number may arrive in pieces, and
        // only the newline shows that it is whole: \"9\" followed by \"9\\n\" is display 99, not
        // 9.
        if (::poll(&descriptor, 1, 100) > 0) {
            char buffer[16];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            number.append(buffer, n);
        }
    }
    ::close(fds[0]);
    // Also reached when Xvfb could not be spawned, since the loop is then never entered.
    if (!number.endsWith('\n')) {
        m_error = "Xvfb did not start";
        return;
    }
    // \"99\\n\" becomes \":99\".
    m_xDisplay = ':' + number.trimmed();
    m_socketPath = filePath("i3-ipc");
    QFile config(filePath("i3-config"));
    // The first line tells i3 which version of the format this is, so it doesn't have to guess.
    // The socket path is set here, so unlike sway's it is known before the start.
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("# i3 config file (v4)\n"
                     "font pango:DejaVu Sans Mono 8\n"
                     "focus_follows_mouse no\n"
                     "ipc-socket " +
                     QFile::encodeName(m_socketPath) + "\n") <= 0) {
        m_error = "could not write the configuration";
        return;
    }
    config.close();
    const QString home = filePath("i3-home");
    QDir().mkpath(home);
    QProcess* i3 = spawn("i3", {"-c", config.fileName()},
                         {"DISPLAY=" + QString::fromLatin1(m_xDisplay), "HOME=" + home,
                          "XDG_RUNTIME_DIR=" + runtime()});
    if (!i3) {
        m_error = "i3 did not start";
        return;
    }
    m_compositor = i3->processId();
    if (!waitForSocket())
        m_error = "i3 did not answer on " + m_socketPath;
}

// The socket file can exist before anything is served on it, so an answer is asked for. Gives
// false after 30 seconds.
bool CompositorDesktop::waitForSocket() {
    // Ready once it answers GET_VERSION.
    return eventuallyTrue([&] { return i3IpcAnswers(m_socketPath, 200ms); }, 30s);
}

// Usable only after a successful start, which fills in the display. The Qt platform is named
// outright, so that a client can't fall back to another display of the surrounding session.
QStringList CompositorDesktop::clientEnvironment() const {
    QStringList environment{"XDG_RUNTIME_DIR=" + runtime(), "HOME=" + runtime()};
    if (m_kind == Kind::sway)
        environment << "WAYLAND_DISPLAY=" + m_waylandDisplay << "QT_QPA_PLATFORM=wayland"
                    << "SWAYSOCK=" + m_socketPath;
    else
        environment << "DISPLAY=" + QString::fromLatin1(m_xDisplay) << "QT_QPA_PLATFORM=xcb"
                    << "I3SOCK=" + m_socketPath;
    return environment;
}

CompositorDesktop::Window* CompositorDesktop::startWindow(const QString& appId,
                                                          const QString& title,
                                                          const QStringList& extra) {
    QProcess* process =
        spawn(QStringLiteral(QUADREL_COMPOSITOR_TEST_WINDOW),
              QStringList{"--app-id", appId, "--title", title} + extra, clientEnvironment());
    if (!process)
        return nullptr;
    Window* window = keepWindow(process, title);
    // Ready once its client has taken the tile the compositor gave it (a
    // window killed before its first answer can hold up sway's later
    // changes), and so have the others, whose tiles shrank for it: a client
    // still drawing its old tile when its window floats gives that window
    // the old size under sway.
    if (!eventuallyTrue(
            [&] {
                for (const auto& kept : windows()) {
                    // A window whose process has ended can't confirm a size any more; waiting for
                    // it would use up the whole 15 seconds.
                    if (kept->process->state() != QProcess::Running)
                        continue;
                    // Windows are told apart by title alone, so each one started in a session
                    // needs its own.
                    const auto shown = seen(kept->title);
                    if (!shown || !kept->received(int(shown->content.width),
                                                  int(shown->content.height), 20ms))
                        return false;
                }
                return true;
            },
            15s))
        return nullptr;
    return window;
}

// One foot server draws the windows, which makes many of them cheaper than a process each. `count`
// has to be at least 1, because the last title is what the end waits for.
bool CompositorDesktop::startFootWindows(int count) {
    const QString socket = filePath("foot.socket");
    if (!spawn("foot", {"--server=" + socket}, clientEnvironment()))
        return false;
    if (!eventuallyTrue([&] { return QFile::exists(socket); }, 15s))
        return false;
    // The application ids repeat after ten windows: window 12 is titled \"Window 12\" and has the
    // id app2.
    for (int i = 0; i < count; ++i) {
        QProcess client;
        client.setProcessEnvironment(environmentOf(clientEnvironment()));
        client.start("footclient", {"--server-socket=" + socket, "--no-wait", "-a",
                                    QStringLiteral("app%1").arg(i % 10), "-T",
                                    QStringLiteral("Window %1").arg(i)});
        // With --no-wait the client ends as soon as the server has its request, so success here
        // doesn't mean that the window is shown yet.
        if (!client.waitForFinished(10000) || client.exitCode() != 0)
            return false;
    }
    return eventuallyTrue(
        [&] { return seen(QStringLiteral("Window %1").arg(count - 1)).has_value(); }, 60s);
}

void CompositorDesktop::closeWindow(Window* window) {
    // Read before the kill, because QProcess reports 0 once the process has ended. The method then
    // waits until the compositor's tree has dropped that id, so a test that goes on sees the
    // layout without the window.
    const qint64 pid = window->process->processId();
    window->process->kill();
    window->process->waitForFinished(5000);
    eventuallyTrue(
        [&] { return !tree().contains(QByteArray("\"pid\":") + QByteArray::number(pid)); });
}

bool CompositorDesktop::plugKeyboard() {
    // wtype reading its text from an input that stays open holds its
    // keyboard until it is killed; it never types anything.
    if (!spawn("wtype", {"-"}, clientEnvironment(), Input::open))
        return false;
    I3IpcChannel channel(m_socketPath);
    // Starting wtype is not enough: the keyboard counts as plugged once sway lists it. An
    // unanswered request is simply tried again until the 10 seconds are over.
    return eventuallyTrue(
        [&] {
            const auto inputs =
                channel.request(swayGetInputs, {}, std::chrono::steady_clock::now() + 2s);
            if (!inputs)
                return false;
            for (const QJsonValue& input : QJsonDocument::fromJson(*inputs).array())
                if (input.toObject().value("type").toString() == "keyboard")
                    return true;
            return false;
        },
        10s);
}

QString CompositorDesktop::startSessionBus() {
    return startBus({"--session"});
}

bool CompositorDesktop::type(const QStringList& arguments) {
    QProcess typist;
    typist.setProcessEnvironment(environmentOf(clientEnvironment()));
    // With nothing to read on its input, wtype can't wait for text from the terminal of the test.
    typist.setStandardInputFile(QProcess::nullDevice());
    typist.start("wtype", arguments);
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return typist.waitForFinished(10000) && typist.exitStatus() == QProcess::NormalExit &&
           typist.exitCode() == 0;
}

// The compositor answers with an array that has one result per command, and the first is read
// here: `text` should hold a single command. No answer counts as failure.
bool CompositorDesktop::command(const QString& text) {
    I3IpcChannel channel(m_socketPath);
    const auto answer = channel.request(I3IpcMessage::runCommand, text.toUtf8(),
                                        std::chrono::steady_clock::now() + 2s);
    return answer &&
           QJsonDocument::fromJson(*answer).array().first().toObject().value("success").toBool();
}

// Empty when no answer came in time. That parses to an empty object in which no window is found,
// so callers that poll just ask again.
QByteArray CompositorDesktop::tree() {
    I3IpcChannel channel(m_socketPath);
    return channel.request(I3IpcMessage::getTree, {}, std::chrono::steady_clock::now() + 2s)
        .value_or(QByteArray());
}

std::optional<CompositorDesktop::Seen> CompositorDesktop::seen(const QString& title) {
    const auto node =
        findWindow(QJsonDocument::fromJson(tree()).object(), [&](const QJsonObject& window) {
            return window.value("name").toString() == title;
        });
    if (!node)
        return std::nullopt;
    Seen seen;
    seen.id = node->value("id").toInteger();
    const Rect rect = rectOf(node->value("rect"));
    const Rect title_ = rectOf(node->value("deco_rect"));
    // sway's rect starts below the title bar, so its height is added on top: y 30 and height 500
    // with a bar of 24 give a frame at y 6, 524 high. For i3 the rect is taken as it is.
    seen.frame = m_kind == Kind::sway
                     ? Rect{rect.x, rect.y - title_.height, rect.width, rect.height + title_.height}
                     : rect;
    const Rect window = rectOf(node->value("window_rect"));
    // window_rect is relative to the container: a container at x 10 with a window at x 2 puts the
    // content at x 12.
    seen.content = {rect.x + window.x, rect.y + window.y, window.width, window.height};
    // The two compositors mark floating differently, by the node's type or by a state such as
    // \"user_on\" or \"auto_on\"; \"user_off\" doesn't match.
    seen.floating = node->value("type").toString() == "floating_con" ||
                    node->value("floating").toString().endsWith("_on");
    seen.focused = node->value("focused").toBool();
    seen.appliedBorderWidth = node->value("current_border_width").toInt();
    return seen;
}

// Fits Wayland clients under sway, whose nodes carry an app_id. i3 reports none, so a real id is
// never found there.
bool CompositorDesktop::showsApplication(const QString& appId) {
    return findWindow(QJsonDocument::fromJson(tree()).object(),
                      [&](const QJsonObject& window) {
                          return window.value("app_id").toString() == appId;
                      })
        .has_value();
}

// The rectangle of the focused workspace, or an empty Rect when the compositor doesn't answer or
// reports none as focused.
Rect CompositorDesktop::workspaceArea() {
    I3IpcChannel channel(m_socketPath);
    const auto workspaces =
        channel.request(I3IpcMessage::getWorkspaces, {}, std::chrono::steady_clock::now() + 2s);
    for (const QJsonValue& workspace : QJsonDocument::fromJson(workspaces.value_or("")).array())
        if (workspace.toObject().value("focused").toBool())
            return rectOf(workspace.toObject().value("rect"));
    return {};
}

} // namespace quadrel::test
