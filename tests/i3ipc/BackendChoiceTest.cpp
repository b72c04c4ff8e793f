// Which backend a session gets, and the sentence that says why.
#include "platform/backend/DesktopBackends.h"
#include "platform/i3ipc/I3SocketPeer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

using namespace quadrel;

namespace {

struct Case {
    const char* name;
    SessionFacts facts;
    const char* backend;
    /// A part of the reason.
    const char* says;
};

// The least that makes an X11 session: the fields not set here keep their defaults, and a case
// adds what it needs through with().
SessionFacts x11Session() {
    SessionFacts facts;
    facts.x11Display = ":0";
    facts.sessionType = "x11";
    return facts;
}

SessionFacts waylandSession(const QString& desktop) {
    SessionFacts facts;
    facts.waylandDisplay = "wayland-1";
    facts.x11Display = ":0"; // XWayland
    facts.sessionType = "wayland";
    facts.currentDesktop = desktop;
    return facts;
}

// Takes the facts by value, so a change touches this copy alone and a row of the table can be
// written as one expression. The plain function pointer accepts only lambdas that capture nothing.
SessionFacts with(SessionFacts facts, void (*change)(SessionFacts&)) {
    change(facts);
    return facts;
}

} // namespace

// Each row is a session and the choice expected for it. Neighbouring rows often differ in a single
// fact, which shows what that fact decides: the same GNOME session on Wayland gets no backend
// without a session bus and gnome with one.
TEST(BackendChoice, PicksTheBackendThatFitsTheSessionAndSaysWhy) {
    const Case cases[] = {
        {"X11 session", x11Session(), "x11", "the X11 display :0 with an EWMH window manager"},
        {"i3 on X11", with(x11Session(), [](SessionFacts& f) { f.i3Socket = "/run/i3/ipc"; }),
         "i3ipc", "i3's IPC socket /run/i3/ipc"},
        {"sway",
         with(waylandSession("sway"), [](SessionFacts& f) { f.swaySocket = "/run/s.sock"; }),
         "i3ipc", "sway's IPC socket /run/s.sock (SWAYSOCK)"},
        {"KDE Plasma on Wayland", waylandSession("KDE"), "kwin",
         "KDE Plasma's KWin, through a KWin script on the session bus"},
        // Plasma on X11 is served by its EWMH window manager.
        {"KDE Plasma on X11", with(x11Session(), [](SessionFacts& f) { f.currentDesktop = "KDE"; }),
         "x11", "the X11 display :0"},
        {"kwin asked for", with(x11Session(), [](SessionFacts& f) { f.requestedBackend = "kwin"; }),
         "kwin", "QUADREL_BACKEND asks for it: KDE Plasma's KWin"},
        // XWayland's windows alone are not the desktop's: no control there.
        {"GNOME on Wayland", waylandSession("ubuntu:GNOME"), "",
         "Wayland session of ubuntu: it needs a compositor that lets it place windows"},
        {"Wayland without a name",
         with(waylandSession(""), [](SessionFacts& f) { f.waylandDisplay.clear(); }), "",
         "Wayland session of an unnamed desktop"},
        {"nothing", SessionFacts{}, "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        // Asked for by name: XWayland can be had in a Wayland session.
        {"x11 asked for",
         with(waylandSession("KDE"), [](SessionFacts& f) { f.requestedBackend = "x11"; }), "x11",
         "QUADREL_BACKEND asks for it: the X11 display :0"},
        {"i3ipc asked for without a socket",
         with(x11Session(), [](SessionFacts& f) { f.requestedBackend = "i3ipc"; }), "",
         "QUADREL_BACKEND asks for i3ipc, but this session has nothing it could connect to."},
        {"unknown name", with(x11Session(), [](SessionFacts& f) { f.requestedBackend = "weston"; }),
         "", "QUADREL_BACKEND names “weston”, which is none of i3ipc, kwin, gnome, x11."},
        {"GNOME on Wayland with its session bus",
         with(waylandSession("ubuntu:GNOME"),
              [](SessionFacts& f) { f.sessionBus = "unix:path=/b"; }),
         "gnome", "GNOME Shell on Wayland, through the Shell extension window-control@"},
        // On X11 the window manager of GNOME Shell speaks EWMH.
        {"GNOME on X11",
         with(x11Session(),
              [](SessionFacts& f) {
                  // The session bus is set here too, so the row shows that X11 decides the choice
                  // and not the lack of a bus.
                  f.currentDesktop = "GNOME";
                  f.sessionBus = "unix:path=/b";
              }),
         "x11", "the X11 display :0"},
        {"gnome asked for",
         with(x11Session(),
              [](SessionFacts& f) {
                  // Same display and bus as a plain X11 session would have, but the request by
                  // name goes before the x11 backend that would fit.
                  f.requestedBackend = "gnome";
                  f.sessionBus = "unix:path=/b";
              }),
         "gnome",
         "QUADREL_BACKEND asks for it: the session bus, through the GNOME Shell extension"},
    };
    for (const Case& c : cases) {
        // The checks below don't stop the test, so one failing row hides none of the later ones;
        // its name is printed with the failure.
        const BackendChoice choice = chooseBackend(c.facts);
        EXPECT_EQ(choice.backend, QLatin1String(c.backend)) << c.name;
        // Only a part of the sentence is compared, so its wording may grow around it. The
        // conversion has to be from UTF-8 because one row holds curly quotes.
        EXPECT_TRUE(choice.reason.contains(QString::fromUtf8(c.says)))
            << c.name << ": " << choice.reason.toStdString();
    }
}

TEST(BackendChoice, WithNoBackendEveryRequestFailsAsUnavailableWithTheReason) {
    // GNOME on Wayland with no session bus in the facts, so nothing fits.
    const BackendChoice choice = chooseBackend(waylandSession("GNOME"));
    // Opening a choice without a backend still gives a platform, never a null pointer: callers can
    // use its window system as usual and learn from each failure, and from the reason kept with
    // it, why nothing works.
    const auto platform = openBackend(choice, waylandSession("GNOME"), {});
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->backend(), "none");
    EXPECT_FALSE(platform->windowSystem().checkAvailability());
    EXPECT_EQ(platform->windowSystem().readDesktop(std::chrono::seconds(1)).failure(),
              WindowFailure::unavailable);
    EXPECT_EQ(platform->describe().problem, choice.reason);
    EXPECT_EQ(platform->windowSystem().unavailableReason(), choice.reason);
}

namespace {

/// The session's environment as a test sets it, put back as it was after.
class SessionEnvironment {
public:
    // Goes through a fixed list of names and unsets those that `values` leaves out, so the session
    // the tests run in can't influence the result. Given only WAYLAND_DISPLAY, for example, it
    // removes DISPLAY and SWAYSOCK. A name missing from the list is neither set nor put back, so a
    // new variable has to be added here and in the destructor.
    explicit SessionEnvironment(const QHash<QByteArray, QByteArray>& values) {
        for (const char* name : {"QUADREL_BACKEND", "DISPLAY", "WAYLAND_DISPLAY",
                                 "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "SWAYSOCK", "I3SOCK",
                                 "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            // Only variables that existed are saved: for the destructor, a name missing from
            // m_saved means that it has to be unset again.
            if (qEnvironmentVariableIsSet(name))
                m_saved.insert(name, qgetenv(name));
            if (values.contains(name))
                qputenv(name, values.value(name));
            else
                qunsetenv(name);
        }
    }
    // Walks the same names as the constructor. One listed only there would keep its test value for
    // the tests that run later in this process.
    ~SessionEnvironment() {
        for (const char* name : {"QUADREL_BACKEND", "DISPLAY", "WAYLAND_DISPLAY",
                                 "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "SWAYSOCK", "I3SOCK",
                                 "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
            if (m_saved.contains(name))
                qputenv(name, m_saved.value(name));
            else
                qunsetenv(name);
    }

private:
    QHash<QByteArray, QByteArray> m_saved;
};

/// A socket file nothing listens at, as a sway that ended leaves it.
bool leaveSocketBehind(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    // Copies the path without its end; the zeroed address supplies the terminating null byte.
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    // bind creates the socket file, and closing the descriptor doesn't remove it. As listen is
    // never called, a later connect finds the file but is refused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

/// A socket served by a child process running as `uid`, stopped by its pid.
class ForeignServer {
public:
    // Returns once the child listens or has failed: the child writes one byte into the pipe when
    // its socket is ready, and the parent waits for that byte, so no test has to sleep or try
    // again.
    ForeignServer(const QString& path, uid_t uid) {
        int ready[2];
        // Without a pipe m_child stays -1 and m_listening false, so the destructor has nothing to
        // stop.
        if (::pipe(ready) != 0)
            return;
        // Converted before the fork, so that the child needs no Qt call and no memory allocation
        // of its own.
        const QByteArray bytes = path.toLocal8Bit();
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
            // The order matters. The group goes first, because after setuid the process may no
            // longer change it. Both come before bind and listen, so that the file belongs to
            // `uid` and the kernel reports `uid` as the peer, which it records at listen. The
            // child then only waits: connections are completed by the kernel and stay in the
            // backlog of 8. If a step fails it leaves through _exit, which skips the exit handlers
            // inherited from the test program.
            if (::setgid(uid) == 0 && ::setuid(uid) == 0 &&
                ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(fd, 8) == 0 && ::write(ready[1], "r", 1) == 1)
                for (;;)
                    ::pause();
            ::_exit(1);
        }
        ::close(ready[1]);
        char answer = 0;
        // The parent has closed its own write end by now, so a child that ended early shows as end
        // of file: read returns 0 and this is false, where it would otherwise block for good. A
        // failed fork (-1) is not read from.
        m_listening = m_child > 0 && ::read(ready[0], &answer, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignServer() {
        // The guard matters for a failed fork: kill with -1 would signal every process this user
        // may signal. waitpid then reaps the child, so no zombie is left.
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    bool isListening() const { return m_listening; }

private:
    pid_t m_child = -1;
    bool m_listening = false;
};

} // namespace

// Three places where no sway answers, each under two desktops, make six rounds. In each the
// desktop's own backend has to win although SWAYSOCK is set.
TEST(BackendChoice, ASocketNobodyListensAtLeavesTheChoiceToTheNextDesktop) {
    QTemporaryDir folder;
    const QString stale = folder.filePath("sway-ipc.sock");
    ASSERT_TRUE(leaveSocketBehind(stale));
    QFile plain(folder.filePath("plain"));
    // Opening for writing creates the file, so this place exists but is no socket.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    struct Place {
        const char* what;
        QString path;
    };
    const Place places[] = {{"a socket left behind", stale},
                            {"no file", folder.filePath("gone.sock")},
                            {"a plain file", plain.fileName()}};
    const std::pair<const char*, const char*> desktops[] = {{"GNOME", "gnome"}, {"KDE", "kwin"}};
    for (const Place& place : places)
        for (const auto& [desktop, backend] : desktops) {
            SCOPED_TRACE(std::string(place.what) + " under " + desktop);
            // Lives for one round: its destructor puts the variables back before the next round
            // sets its own. The bus address is needed for gnome to fit at all.
            const SessionEnvironment environment({{"WAYLAND_DISPLAY", "wayland-0"},
                                                  {"XDG_SESSION_TYPE", "wayland"},
                                                  {"XDG_CURRENT_DESKTOP", desktop},
                                                  {"SWAYSOCK", place.path.toLocal8Bit()},
                                                  {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/b"}});
            const SessionFacts facts = readSessionFacts();
            // The dead socket is already dropped while the facts are read, so chooseBackend sees a
            // session without one.
            EXPECT_TRUE(facts.swaySocket.isEmpty());
            EXPECT_EQ(chooseBackend(facts).backend, backend);
        }
    // Where nothing else fits, the sentence says that nothing answers there.
    const SessionEnvironment environment({{"WAYLAND_DISPLAY", "wayland-0"},
                                          {"XDG_CURRENT_DESKTOP", "sway"},
                                          {"SWAYSOCK", stale.toLocal8Bit()}});
    // Neither a session bus nor a DISPLAY is set now, and the desktop is sway itself, so no other
    // backend can step in.
    const BackendChoice choice = chooseBackend(readSessionFacts());
    EXPECT_FALSE(choice.fits());
    EXPECT_TRUE(choice.reason.endsWith("Nothing answers on the IPC socket " + stale + "."))
        << choice.reason.toStdString();
}

TEST(BackendChoice, ASocketServedByAnotherUserIsRefusedWithASentence) {
    // The user's own processes and root's are trusted; another user's only
    // by root, at a socket in a folder of that user's alone.
    EXPECT_TRUE(isTrustedI3Peer(1000, 1000));
    EXPECT_TRUE(isTrustedI3Peer(0, 1000));
    EXPECT_FALSE(isTrustedI3Peer(1001, 1000));
    // The arguments are the uid of the server, the uid of the user asking, and optionally the
    // owner of the socket's folder. User 1000 refuses 1001 even in a folder of 1001, while root
    // accepts 65534 only when the folder is that same user's.
    EXPECT_FALSE(isTrustedI3Peer(1001, 1000, 1001));
    EXPECT_FALSE(isTrustedI3Peer(65534, 0));
    EXPECT_FALSE(isTrustedI3Peer(65534, 0, 1000));
    EXPECT_TRUE(isTrustedI3Peer(65534, 0, 65534));
    // The checks above need no rights and run for each user; from here on the child has to change
    // its uid.
    if (::getuid() != 0)
        GTEST_SKIP() << "serving a socket as another user needs root";

    QTemporaryDir folder;
    // Lets uid 65534 create its socket in here through the rights of others. The folder still
    // belongs to root, so the exception for a folder of the server's own user doesn't apply.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::WriteOther |
                                             QFileDevice::ExeOther);
    const QString path = folder.filePath("sway-ipc.sock");
    const ForeignServer server(path, 65534);
    ASSERT_TRUE(server.isListening());
    const SessionEnvironment environment({{"WAYLAND_DISPLAY", "wayland-0"},
                                          {"XDG_CURRENT_DESKTOP", "GNOME"},
                                          {"SWAYSOCK", path.toLocal8Bit()},
                                          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/b"}});
    const SessionFacts facts = readSessionFacts();
    const BackendChoice choice = chooseBackend(facts);
    // Unlike a dead socket, one that is served keeps its place in the choice, although GNOME and
    // its bus would fit here. The refusal comes when the backend is opened.
    ASSERT_EQ(choice.backend, "i3ipc");
    const QString refusal = QStringLiteral("The window manager's IPC socket %1 is served by "
                                           "another user (uid 65534), so Quadrel does not use it.")
                                .arg(path);
    for (const bool offThread : {false, true}) {
        SCOPED_TRACE(offThread ? "opened as the application opens it" : "opened at once");
        // connectBackend returns a callable, which is run at once on the test's own thread. Both
        // ways have to end in a platform without a backend that carries the same sentence.
        const auto platform = offThread ? connectBackend(choice, facts, {.watched = true})()
                                        : openBackend(choice, facts, {.watched = false});
        ASSERT_TRUE(platform);
        EXPECT_EQ(platform->backend(), "none");
        EXPECT_EQ(platform->describe().problem, refusal);
    }
}
