/*
 * Runs the quadrel program as a child process in a throwaway home and looks at the resulting
 * desktop from outside, as a separate X11 client. QuadrelSession builds the environment from its
 * temporary folder and the test's extra variables whenever a process starts, so changes to either
 * must come before the start they are meant for. One long-running instance is kept as a member,
 * while shorter runs get a local process beside it. DesktopProbe keeps no picture of the desktop:
 * its lookups ask the X server again, walking down from the root window and matching on WM_CLASS.
 * A window may vanish between two requests, so failed replies mostly become empty results.
 */
#include "QuadrelSession.h"

#include <QDir>

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace quadrel::test {

namespace {

using namespace std::chrono_literals;

// The deadline is a point in time, so it is made anew for every request: a walk over many windows
// gets two seconds per reply, not two seconds in all.
Deadline soon() {
    return std::chrono::steady_clock::now() + 2s;
}

} // namespace

// m_runtime is computed from m_home, which works because the header declares m_home first;
// swapping the two members would read a folder that does not exist yet.
QuadrelSession::QuadrelSession(const TestDesktop& desktop)
    : m_desktop(desktop)
    , m_runtime(m_home.filePath("runtime")) {
    for (const char* folder : {".config", ".local/share", ".cache", "runtime"})
        QDir(m_home.path()).mkpath(QString::fromLatin1(folder));
    // The XDG rules want the runtime folder to be accessible to its owner alone (0700), and Qt
    // complains about one that is not.
    QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Call it before start or run, with a length no shorter than the present runtime path, which would
// otherwise be cut short. Each round adds a slash and up to 30 letters, as folder names have a
// length limit of their own. From 40 characters to 100, the path grows to 71, then by a slash and
// 29 letters to 101, and is cut back to 100.
void QuadrelSession::useRuntimeFolderOfLength(qsizetype length) {
    QString folder = m_home.filePath("runtime");
    while (folder.size() < length)
        folder +=
            QStringLiteral("/") + QString(std::min<qsizetype>(30, length - folder.size()), u'r');
    folder.truncate(length);
    // With one character missing, the loop adds "/r" and the cut leaves a bare slash at the end.
    // Replacing it keeps the last character part of the folder's name, so the length still counts
    // when the slash would be dropped.
    if (folder.endsWith(u'/'))
        folder[folder.size() - 1] = u'x';
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_runtime = folder;
}

// The program has to be gone before m_home is destroyed, since that removes the folder it writes
// to.
QuadrelSession::~QuadrelSession() {
    kill();
}

QProcessEnvironment QuadrelSession::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these the program cannot pick up the developer's own Wayland session, and the XDG
    // search paths fall back to their defaults.
    for (const char* name :
         {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
        environment.remove(QString::fromLatin1(name));
    // No session bus, and none started on the side: it would outlive the test.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    environment.insert("DISPLAY", QString::fromLocal8Bit(m_desktop.display()));
    environment.insert("HOME", m_home.path());
    environment.insert("XDG_CONFIG_HOME", m_home.filePath(".config"));
    environment.insert("XDG_DATA_HOME", m_home.filePath(".local/share"));
    environment.insert("XDG_CACHE_HOME", m_home.filePath(".cache"));
    environment.insert("XDG_RUNTIME_DIR", m_runtime);
    // Rules are separated by newlines and a later one wins.
    environment.insert("QT_LOGGING_RULES", "*.debug=false\nio.github.quadrel.*.info=true");
    // Inserted last, so a variable given to setEnvironment overrides the ones set above.
    environment.insert(m_extra);
    return environment;
}

QString QuadrelSession::configFile() const {
    return m_home.filePath(".config/Quadrel/Quadrel.conf");
}

QString QuadrelSession::recipesFile() const {
    return m_home.filePath(".local/share/Quadrel/recipes.json");
}

QString QuadrelSession::autostartEntry() const {
    return m_home.filePath(".config/autostart/" QUADREL_APP_ID ".desktop");
}

// An instance still running is killed first, so there is one at a time. True means only that the
// process exists, not that its windows are up.
bool QuadrelSession::start(const QStringList& arguments) {
    kill();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment());
    // Its log goes to a file, readable at any moment without an event loop.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // Appending keeps the lines of earlier instances across a restart.
    m_process->setStandardErrorFile(m_home.filePath("quadrel.log"), QIODevice::Append);
    m_process->start(QStringLiteral(QUADREL_EXECUTABLE), arguments);
    return m_process->waitForStarted(10000);
}

// Uses a process of its own, so the instance from start keeps running. The result -1 stands for a
// failed start, a timeout or a crash; a normal exit status on Linux is 0 to 255 and cannot be
// mistaken for it.
int QuadrelSession::run(const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(QUADREL_EXECUTABLE), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int QuadrelSession::waitForExit(int timeoutMs) {
    if (!m_process)
        return -1;
    if (!m_process->waitForFinished(timeoutMs))
        return -1;
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

// Does nothing before the first start or after the process has ended, so it can be called
// repeatedly. The wait collects the dead process before a new one starts in the same home.
void QuadrelSession::kill() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

qint64 QuadrelSession::processId() const {
    return m_process ? m_process->processId() : 0;
}

QString QuadrelSession::log() const {
    QFile file(m_home.filePath("quadrel.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

DesktopProbe::DesktopProbe(const QByteArray& display)
    : m_connection(XcbConnection::open(display)) {}

QList<xcb_window_t> DesktopProbe::children(xcb_window_t window) const {
    QList<xcb_window_t> result;
    auto tree = m_connection->reply<xcb_query_tree_reply_t>(
        xcb_query_tree(m_connection->get(), window), soon());
    if (!tree)
        return result;
    // The list points into the reply's memory, so its entries are copied out before the reply is
    // released.
    const xcb_window_t* list = xcb_query_tree_children(tree.reply.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.reply.get()); ++i)
        result.append(list[i]);
    return result;
}

QByteArray DesktopProbe::instanceOf(xcb_window_t window) const {
    auto property = m_connection->reply<xcb_get_property_reply_t>(
        xcb_get_property(m_connection->get(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
        soon());
    if (!property)
        return {};
    const auto bytes = propertyBytes(property.reply.get());
    // WM_CLASS holds two strings, instance then class, each ended by a zero byte:
    // "quadrel\0Quadrel\0" gives "quadrel".
    return QByteArray(bytes.data(), qsizetype(bytes.size())).split('\0').value(0);
}

bool DesktopProbe::isViewable(xcb_window_t window) const {
    auto attributes = m_connection->reply<xcb_get_window_attributes_reply_t>(
        xcb_get_window_attributes(m_connection->get(), window), soon());
    return attributes && attributes.reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

QList<xcb_window_t> DesktopProbe::clientsOf(const QByteArray& instance) const {
    // Top-level clients sit at most one frame below the root.
    QList<xcb_window_t> result;
    // A window manager may wrap a client in a frame, so both the root's children and their
    // children are compared. Whether a window is mapped is not looked at here; viewableClient does
    // that.
    for (xcb_window_t top : children(m_connection->root())) {
        if (instanceOf(top) == instance)
            result.append(top);
        for (xcb_window_t inner : children(top))
            if (instanceOf(inner) == instance)
                result.append(inner);
    }
    return result;
}

std::optional<xcb_window_t> DesktopProbe::viewableMenu(const QByteArray& instance) const {
    // A menu is a pop-up window of the program's own (override-redirect), and not its tooltip.
    const xcb_atom_t tooltip = m_connection->atom(X11Atom::_NET_WM_WINDOW_TYPE_TOOLTIP);
    for (xcb_window_t window : children(m_connection->root())) {
        auto attributes = m_connection->reply<xcb_get_window_attributes_reply_t>(
            xcb_get_window_attributes(m_connection->get(), window), soon());
        // The name is compared last because it costs another round trip to the server.
        if (!attributes || !attributes.reply->override_redirect ||
            attributes.reply->map_state != XCB_MAP_STATE_VIEWABLE || instanceOf(window) != instance)
            continue;
        auto type = m_connection->reply<xcb_get_property_reply_t>(
            requestProperty(*m_connection, window, m_connection->atom(X11Atom::_NET_WM_WINDOW_TYPE),
                            8),
            soon());
        // The span looks into the reply held by type, which therefore has to live until the search
        // below is done. A window without a type gives an empty span and counts as a menu.
        const auto types =
            type ? propertyValues(type.reply.get()) : std::span<const std::uint32_t>{};
        if (std::find(types.begin(), types.end(), tooltip) == types.end())
            return window;
    }
    return std::nullopt;
}

// The length is in units of four bytes, so a title is read up to 1024 bytes.
QString DesktopProbe::title(xcb_window_t window) const {
    auto property = m_connection->reply<xcb_get_property_reply_t>(
        xcb_get_property(m_connection->get(), 0, window, m_connection->atom(X11Atom::_NET_WM_NAME),
                         m_connection->atom(X11Atom::UTF8_STRING), 0, 256),
        soon());
    if (!property)
        return {};
    const auto bytes = propertyBytes(property.reply.get());
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The size tells apart several windows of one instance, such as a panel and a dialog; it must
// match to the pixel.
std::optional<xcb_window_t> DesktopProbe::viewableClient(const QByteArray& instance,
                                                         QSize size) const {
    for (xcb_window_t window : clientsOf(instance)) {
        const Rect rect = rootGeometry(window);
        if (rect.width == size.width() && rect.height == size.height() && isViewable(window))
            return window;
    }
    return std::nullopt;
}

Rect DesktopProbe::rootGeometry(xcb_window_t window) const {
    xcb_connection_t* c = m_connection->get();
    auto geometry =
        m_connection->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(c, window), soon());
    // The geometry reply gives a position relative to the parent, which may be a frame.
    // Translating the window's own corner gives root coordinates: a client at 1,20 inside a frame
    // at 100,50 is at 101,70.
    auto origin = m_connection->reply<xcb_translate_coordinates_reply_t>(
        xcb_translate_coordinates(c, window, m_connection->root(), 0, 0), soon());
    if (!geometry || !origin)
        return {};
    return {double(origin.reply->dst_x), double(origin.reply->dst_y), double(geometry.reply->width),
            double(geometry.reply->height)};
}

xcb_window_t DesktopProbe::activeWindow() const {
    auto property = m_connection->reply<xcb_get_property_reply_t>(
        requestProperty(*m_connection, m_connection->root(),
                        m_connection->atom(X11Atom::_NET_ACTIVE_WINDOW), 1),
        soon());
    if (!property)
        return XCB_NONE;
    const auto values = propertyValues(property.reply.get());
    return values.empty() ? XCB_NONE : values[0];
}

// Searches depth first and passes inTray down, so a window of the same instance outside the tray
// is not taken for the icon. A match that is not viewable ends its own branch, and the search goes
// on with its siblings.
std::optional<xcb_window_t> DesktopProbe::trayIcon(const QByteArray& instance) const {
    // trayer → its panel → the embedded icons (each possibly in a socket window).
    std::function<std::optional<xcb_window_t>(xcb_window_t, bool, int)> search =
        [&](xcb_window_t window, bool inTray, int depth) -> std::optional<xcb_window_t> {
        const QByteArray name = instanceOf(window);
        if (inTray && name == instance)
            return isViewable(window) ? std::optional(window) : std::nullopt;
        if (depth > 6)
            return std::nullopt;
        const bool tray = inTray || name == "trayer" || name == "panel";
        for (xcb_window_t child : children(window))
            if (auto found = search(child, tray, depth + 1))
                return found;
        return std::nullopt;
    };
    return search(m_connection->root(), false, 0);
}

std::optional<Rect> DesktopProbe::trayIconGeometry(const QByteArray& instance) const {
    const std::optional<xcb_window_t> icon = trayIcon(instance);
    return icon ? std::optional(rootGeometry(*icon)) : std::nullopt;
}

xcb_window_t DesktopProbe::windowUnderPointer() const {
    xcb_window_t window = m_connection->root();
    // Each reply names the child of the queried window that holds the pointer. The descent ends
    // when there is none, or when a request fails, and returns the last window reached.
    for (int depth = 0; depth < 10; ++depth) {
        auto pointer = m_connection->reply<xcb_query_pointer_reply_t>(
            xcb_query_pointer(m_connection->get(), window), soon());
        if (!pointer || pointer.reply->child == XCB_NONE)
            break;
        window = pointer.reply->child;
    }
    return window;
}

// X11 lets one client grab a given key and modifier combination on a window, so a refused grab
// shows that another has it. Modifiers match exactly: Ctrl and Ctrl with Num Lock are separate
// grabs and need separate calls.
bool DesktopProbe::keyIsHeld(xcb_keysym_t keysym, std::uint16_t modifiers) const {
    xcb_connection_t* c = m_connection->get();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t keycode = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    const xcb_window_t root = m_connection->root();
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_grab_key_checked(c, 0, root, modifiers, keycode,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error) {
        std::free(error);
        return true;
    }
    // A grab kept by the probe would make the program's own later attempt fail. The ungrab has no
    // reply to wait for, so the flush is what sends it out now.
    xcb_ungrab_key(c, keycode, root, modifiers);
    xcb_flush(c);
    return false;
}

} // namespace quadrel::test
