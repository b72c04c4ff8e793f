/*
 * Runs a private X server for a test together with the programs the test puts on it, and offers
 * helpers that talk to that server directly over XCB. The constructor starts Xvfb, learns its
 * display number through a pipe and may then start a window manager. Child processes are forked in
 * spawn(), which records them in m_processes so that run(), stop() and the destructor can reap
 * them. m_display and m_configHome have to be set before a program that needs them starts, because
 * spawn() hands both to the child as environment variables.
 */
#include "TestDesktop.h"

#include "support/Eventually.h"

#include "platform/x11/X11DesktopReader.h"
#include "platform/x11/XcbXkb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/randr.h>
#include <xcb/xcbext.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace quadrel::test {

namespace {
using namespace std::chrono_literals;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return pollUntil(condition, timeout);
}

std::shared_ptr<XcbConnection> holdServer(const QByteArray& display) {
    auto holder = XcbConnection::open(display);
    if (!holder)
        return nullptr;
    // xcb_grab_server only queues the request. Waiting for the reply to a later request sends it
    // and shows that the grab has been processed, since the server handles one connection's
    // requests in order.
    xcb_grab_server(holder->get());
    if (!holder->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(holder->get()),
                                                    std::chrono::steady_clock::now() + 2s))
        return nullptr;
    return holder;
}

std::optional<std::chrono::milliseconds> repeatingHold(const QByteArray& display) {
    const auto connection = XcbConnection::open(display);
    if (!connection)
        return std::nullopt;
    xcb_connection_t* c = connection->get();
    const Deadline deadline = std::chrono::steady_clock::now() + 2s;
    auto extension = connection->reply<xcb_xkb_use_extension_reply_t>(
        xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), deadline);
    if (!extension || !extension.reply->supported)
        return std::nullopt;
    auto controls = connection->reply<xcb_xkb_get_controls_reply_t>(
        xcb_xkb_get_controls(c, XCB_XKB_ID_USE_CORE_KBD), deadline);
    if (!controls)
        return std::nullopt;
    // Both values are in milliseconds: a delay of 500 and an interval of 30 give 500 + 3 * 30 =
    // 590.
    return std::chrono::milliseconds(controls.reply->repeatDelay +
                                     3 * controls.reply->repeatInterval);
}

// m_ready stays false on each early return, so isReady() covers a failed connection and an atom
// that could not be interned as well as a server that did not answer the last request.
VirtualMonitors::VirtualMonitors(const QByteArray& display, const QList<Monitor>& monitors)
    : m_connection(XcbConnection::open(display)) {
    if (!m_connection)
        return;
    xcb_connection_t* c = m_connection->get();
    for (const Monitor& monitor : monitors) {
        auto atom = m_connection->reply<xcb_intern_atom_reply_t>(
            xcb_intern_atom(c, 0, uint16_t(monitor.name.size()), monitor.name.constData()),
            std::chrono::steady_clock::now() + 2s);
        if (!atom)
            return;
        xcb_randr_monitor_info_t info{};
        info.name = atom.reply->atom;
        info.primary = monitor.isPrimary;
        info.x = int16_t(monitor.frame.x);
        info.y = int16_t(monitor.frame.y);
        info.width = uint16_t(monitor.frame.width);
        info.height = uint16_t(monitor.frame.height);
        info.width_in_millimeters = uint32_t(monitor.frame.width * 0.264);
        info.height_in_millimeters = uint32_t(monitor.frame.height * 0.264);
        // Sent by hand: libxcb-randr 1.15 encodes this request wrongly and the
        // server then drops the connection.
        xcb_randr_set_monitor_request_t request{};
        request.window = m_connection->root();
        // xcb_send_request may use the two entries before the vector it is given, so the array
        // starts with two spare ones and the call passes parts + 2. Entries 3 and 5 stay empty:
        // they are padding slots, and both structures already fill whole four-byte units.
        iovec parts[6]{};
        parts[2] = {&request, sizeof request};
        parts[4] = {&info, sizeof info};
        xcb_protocol_request_t protocol{4, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
        xcb_send_request(c, 0, parts + 2, &protocol);
    }
    // A round trip: the monitors are in place once it returns.
    m_ready = bool(m_connection->reply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus(c), std::chrono::steady_clock::now() + 2s));
}

Rect decoratedFrame(const XcbConnection& c, xcb_window_t client) {
    const Deadline deadline = std::chrono::steady_clock::now() + 2s;
    xcb_window_t window = client;
    // Climbs from the client to the window whose parent is the root, which is the window manager's
    // frame, or the client itself if it was not reparented. A failed query also ends the climb,
    // and the geometry is then read from the last window reached.
    for (;;) {
        auto tree = c.reply<xcb_query_tree_reply_t>(xcb_query_tree(c.get(), window), deadline);
        if (!tree || tree.reply->parent == tree.reply->root)
            break;
        window = tree.reply->parent;
    }
    auto geometry = c.reply<xcb_get_geometry_reply_t>(xcb_get_geometry(c.get(), window), deadline);
    if (!geometry)
        return {};
    const int border = geometry.reply->border_width;
    // X reports the size without the border but the position of the border's outer corner, so only
    // the size grows: a width of 100 with a border of 2 becomes 104.
    return {double(geometry.reply->x), double(geometry.reply->y),
            double(geometry.reply->width + 2 * border),
            double(geometry.reply->height + 2 * border)};
}

TestDesktop::TestDesktop(bool withWindowManager, const QString& screen, Listening listening) {
    int fds[2];
    if (::pipe(fds) != 0) {
        m_error = QStringLiteral("no pipe for -displayfd");
        return;
    }
    const pid_t server = spawn(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
         QStringLiteral("0"), screen,
         listening == Listening::tcp ? QStringLiteral("-listen") : QStringLiteral("-nolisten"),
         QStringLiteral("tcp")},
        fds[1]);
    ::close(fds[1]);
    m_server = server;
    QByteArray number;
    pollfd descriptor{fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + 15s;
    // The number can arrive in pieces, so only the newline ends it: "9" followed by "9\n" is
    // display 99. Polling for 100 ms at a time lets the deadline be checked even when nothing
    // arrives.
    while (server > 0 && !number.endsWith('\n') && std::chrono::steady_clock::now() < until) {
        if (::poll(&descriptor, 1, 100) > 0) {
            char buffer[16];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            // The parent has closed its copy of the write end, so when a failing Xvfb exits,
            // read() returns 0 and the loop ends at once instead of waiting out the 15 seconds.
            if (n <= 0)
                break;
            number.append(buffer, n);
        }
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        m_error = QStringLiteral("Xvfb did not start");
        return;
    }
    m_display = ':' + number.trimmed();
    if (!withWindowManager)
        return;
    // Openbox with its default configuration, not the user's.
    m_configHome = QDir::tempPath().toLocal8Bit() + "/quadrel-test-config-" + m_display.mid(1);
    QDir().mkpath(QString::fromLocal8Bit(m_configHome));
    m_windowManager = start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (m_windowManager < 0 || !waitForWindowManager(15s))
        m_error = QStringLiteral("openbox did not start");
}

// The server was spawned first, so walking the list backwards reaches it last. The negative number
// signals the whole process group, while waitpid() reaps its leader.
TestDesktop::~TestDesktop() {
    // Clients first, the server last.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        ::kill(-*it, SIGKILL);
        ::waitpid(*it, nullptr, 0);
    }
    if (!m_configHome.isEmpty())
        QDir(QString::fromLocal8Bit(m_configHome)).removeRecursively();
}

pid_t TestDesktop::spawn(const QString& program, const QStringList& arguments, int keepOpen) {
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal is not sent for a parent that ended before prctl() ran. A changed
        // parent reveals that case, and the child then exits by itself.
        if (::getppid() != parent)
            ::_exit(127);
        if (!m_display.isEmpty())
            ::setenv("DISPLAY", m_display.constData(), 1);
        if (!m_configHome.isEmpty())
            ::setenv("XDG_CONFIG_HOME", m_configHome.constData(), 1);
        // A terminal's shell keeps the title the test gave it (an interactive
        // bash renames an xterm to "user@host: folder" at its first prompt).
        ::setenv("SHELL", "/bin/sh", 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        if (!std::getenv("QUADREL_TEST_VERBOSE"))
            ::dup2(null, STDERR_FILENO);
        // Inherited descriptors, such as the test's own X connections and the read end of the
        // -displayfd pipe, would otherwise stay open in the child. The default keepOpen of -1
        // matches none.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepOpen)
                ::close(fd);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // The group is set in parent and child alike, since either may run first: a stop() right after
    // this returns must already find the group.
    if (child > 0) {
        ::setpgid(child, child);
        m_processes.push_back(child);
    }
    return child;
}

pid_t TestDesktop::start(const QString& program, const QStringList& arguments) {
    // Without this check the child would inherit the DISPLAY of the test process and could open
    // its windows on the user's desktop.
    if (m_display.isEmpty())
        return -1;
    return spawn(program, arguments);
}

pid_t TestDesktop::startTestClient(const QStringList& windows) {
    QStringList arguments;
    for (const QString& window : windows)
        arguments << QStringLiteral("--window") << window;
    return start(QStringLiteral(QUADREL_TEST_CLIENT), arguments);
}

pid_t TestDesktop::startTestClientOverTcp(const QStringList& windows) {
    // env sets DISPLAY after spawn() has, so this value wins: display :7 becomes localhost:7. env
    // then replaces itself with the client, so the returned identifier is the client's own.
    QStringList arguments{QStringLiteral("DISPLAY=localhost") + QString::fromLatin1(m_display),
                          QStringLiteral(QUADREL_TEST_CLIENT)};
    for (const QString& window : windows)
        arguments << QStringLiteral("--window") << window;
    return start(QStringLiteral("env"), arguments);
}

int TestDesktop::run(const QString& program, const QStringList& arguments) {
    const pid_t process = start(program, arguments);
    if (process < 0)
        return -1;
    int status = 0;
    ::waitpid(process, &status, 0);
    // The process is reaped, so its number may go to a new process, which the destructor must not
    // kill.
    std::erase(m_processes, process);
    // A process ended by a signal also gives -1. A program that could not be executed gives 127,
    // from the _exit() in spawn().
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TestDesktop::stop(pid_t process) {
    // Only identifiers from the list are signalled. That leaves out -1 from a failed start and a
    // process already reaped, and makes a second stopServer() do nothing.
    if (std::find(m_processes.begin(), m_processes.end(), process) == m_processes.end())
        return;
    ::kill(-process, SIGKILL);
    ::waitpid(process, nullptr, 0);
    std::erase(m_processes, process);
}

void TestDesktop::stopServer() {
    stop(m_server);
}

bool TestDesktop::waitForWindowManager(std::chrono::milliseconds timeout) {
    auto connection = XcbConnection::open(m_display);
    if (!connection)
        return false;
    X11DesktopReader reader(connection);
    auto deadline = [] { return std::chrono::steady_clock::now() + 1s; };
    if (!eventually([&] { return reader.readWindowManager(deadline()).hasValue(); }, timeout))
        return false;
    // The window manager announces itself before it manages new windows, and
    // a window mapped in between stays unmanaged: map probe windows until one
    // is taken into the client list.
    xcb_connection_t* c = connection->get();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto until = std::chrono::steady_clock::now() + timeout;
    bool managed = false;
    while (!managed && std::chrono::steady_clock::now() < until) {
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c, probe);
        xcb_flush(c);
        managed = eventually(
            [&] {
                const auto list = reader.readClientList(deadline());
                return list && list->topFirst.contains(probe);
            },
            200ms);
        xcb_destroy_window(c, probe);
        xcb_flush(c);
        // Waits for the probe to leave the client list, so that a test does not find it among its
        // own windows.
        if (managed)
            eventually([&] {
                const auto list = reader.readClientList(deadline());
                return list && !list->topFirst.contains(probe);
            });
    }
    return managed;
}

// Delegates without openbox, as two window managers cannot manage one screen, and goes on only if
// the server started.
TestDesktop::TestDesktop(const WindowManager& manager, const QString& screen)
    : TestDesktop(false, screen) {
    if (m_error.isEmpty())
        startWindowManager(manager);
}

void TestDesktop::startWindowManager(const WindowManager& manager) {
    // Nothing of the user's: a home, configuration, data, cache and runtime
    // folder of its own, all removed with the desktop.
    m_configHome = QDir::tempPath().toLocal8Bit() + "/quadrel-test-config-" + m_display.mid(1);
    const QString root = QString::fromLocal8Bit(m_configHome);
    QDir(root).removeRecursively();
    const QString home = root + QStringLiteral("/home");
    const QString runtime = root + QStringLiteral("/runtime");
    for (const QString& folder : {home, runtime})
        QDir().mkpath(folder);
    for (const HomeFile& homeFile : manager.homeFiles) {
        QFile file(home + u'/' + homeFile.path);
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(homeFile.content) != homeFile.content.size() ||
            (homeFile.isExecutable &&
             !file.setPermissions(file.permissions() | QFileDevice::ExeOwner)))
            m_error = QStringLiteral("could not write ") + file.fileName();
    }
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // env takes the leading assignments and runs the rest as the command. Later assignments win,
    // so manager.environment can override these. The home's bin folder comes first in PATH, so a
    // program placed there hides a system one of the same name.
    QStringList arguments{
        QStringLiteral("HOME=") + home,
        QStringLiteral("PATH=") + home + QStringLiteral("/bin:") +
            QString::fromLocal8Bit(qgetenv("PATH")),
        QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/.local/share"),
        QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache"),
        QStringLiteral("XDG_RUNTIME_DIR=") + runtime,
        // Settings live in memory and no accessibility bus is started.
        QStringLiteral("GSETTINGS_BACKEND=memory"),
        QStringLiteral("NO_AT_BRIDGE=1"),
    };
    arguments << manager.environment;
    if (manager.needsSessionBus)
        arguments << QStringLiteral("dbus-run-session") << QStringLiteral("--");
    arguments << manager.program << manager.arguments;
    m_windowManager = start(QStringLiteral("env"), arguments);
    if (m_windowManager < 0 || !waitForWindowManager(30s))
        m_error = manager.name + QStringLiteral(" did not start");
}

} // namespace quadrel::test
