// The rules that pick how Quadrel controls windows. Each backend is a row of
// the table below: when it fits a session, and why. How each is opened is
// DesktopBackends' table; the rules alone need none of the backends' libraries.
#include "platform/backend/BackendChoice.h"

#include "platform/i3ipc/I3SocketPeer.h"
#include "platform/x11/PropertyDecoders.h"
#include "platform/x11/XcbConnection.h"

#include <QFileInfo>

#include <optional>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

/// The socket i3 names in the I3_SOCKET_PATH property of the root window.
std::optional<QString> readI3SocketPath(const XcbConnection& connection) {
    const auto deadline = std::chrono::steady_clock::now() + 500ms;
    const QByteArray name("I3_SOCKET_PATH");
    const auto atom = connection.reply<xcb_intern_atom_reply_t>(
        xcb_intern_atom(connection.get(), 1, std::uint16_t(name.size()), name.constData()),
        deadline);
    if (!atom || atom.reply->atom == XCB_ATOM_NONE)
        return std::nullopt;
    // A socket path fits in 108 bytes: 32 units are plenty.
    const auto property = connection.reply<xcb_get_property_reply_t>(
        requestProperty(connection, connection.root(), atom.reply->atom, 32), deadline);
    if (!property)
        return std::nullopt;
    const std::span<const char> bytes = propertyBytes(property.reply.get());
    if (bytes.empty())
        return std::nullopt;
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

/// The path when something listens there (what it is, opening says); empty,
/// noted in the facts, when nothing does: a SWAYSOCK left in the session's
/// environment after sway ended names the next desktop's backend no more.
QString answeringSocket(const QString& path, SessionFacts& facts) {
    if (path.isEmpty() || checkI3Socket(path).kind != I3SocketCheck::Kind::silent)
        return path;
    facts.silentSocket = path.left(200);
    return {};
}

QString desktopOf(const SessionFacts& facts) {
    return facts.currentDesktop.isEmpty() ? QStringLiteral("an unnamed desktop")
                                          : facts.currentDesktop.section(u':', 0, 0);
}

/// X11 and an EWMH window manager (also XWayland's windows, when asked for).
std::optional<QString> fitsX11(const SessionFacts& facts) {
    if (facts.x11Display.isEmpty() || facts.isWayland())
        return std::nullopt;
    return QStringLiteral("the X11 display %1 with an EWMH window manager")
        .arg(QString::fromLocal8Bit(facts.x11Display));
}

/// sway, and i3 on X11, through their IPC socket.
std::optional<QString> fitsI3Ipc(const SessionFacts& facts) {
    if (!facts.swaySocket.isEmpty())
        return QStringLiteral("sway's IPC socket %1 (SWAYSOCK)").arg(facts.swaySocket);
    if (!facts.i3Socket.isEmpty())
        return QStringLiteral("i3's IPC socket %1").arg(facts.i3Socket);
    return std::nullopt;
}

bool namesKde(const SessionFacts& facts) {
    return facts.currentDesktop.split(u':').contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

/// KDE Plasma on Wayland, through Quadrel's script inside KWin.
std::optional<QString> fitsKWin(const SessionFacts& facts) {
    // Asked for by name, the session bus is what it connects to.
    if (!namesKde(facts) && facts.requestedBackend.isEmpty())
        return std::nullopt;
    if (!facts.isWayland() && facts.requestedBackend.isEmpty())
        return std::nullopt;
    return QStringLiteral("KDE Plasma's KWin, through a KWin script on the session bus");
}

/// GNOME Shell on Wayland, through Quadrel's own Shell extension.
std::optional<QString> fitsGnome(const SessionFacts& facts) {
    if (facts.sessionBus.isEmpty())
        return std::nullopt;
    // Which of its flavours runs is for the Shell to say.
    const QString extension = QStringLiteral("%1 (GNOME 43, 44) or %2 (GNOME 45 and later)")
                                  .arg(QStringLiteral(QUADREL_GNOME_LEGACY_EXTENSION_UUID),
                                       QStringLiteral(QUADREL_GNOME_MODERN_EXTENSION_UUID));
    const QStringList desktops = facts.currentDesktop.split(u':');
    const bool gnome = desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
    if (gnome && facts.isWayland())
        return QStringLiteral("GNOME Shell on Wayland, through the Shell extension %1")
            .arg(extension);
    if (facts.requestedBackend == QLatin1String("gnome"))
        return QStringLiteral("the session bus, through the GNOME Shell extension %1")
            .arg(extension);
    return std::nullopt;
}

/// A backend and when it fits a session (and why). A new backend is a new
/// row here and one in DesktopBackends' table of openings.
struct ChoiceRow {
    const char* name;
    std::optional<QString> (*fits)(const SessionFacts&);
};

constexpr ChoiceRow backends[] = {
    {"i3ipc", fitsI3Ipc},
    {"kwin", fitsKWin},
    {"gnome", fitsGnome},
    {"x11", fitsX11},
};

const ChoiceRow* rowNamed(const QString& name) {
    for (const ChoiceRow& row : backends)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

} // namespace

QStringList backendNames() {
    QStringList names;
    for (const ChoiceRow& row : backends)
        names << QLatin1String(row.name);
    return names;
}

BackendChoice chooseBackend(const SessionFacts& facts) {
    if (!facts.requestedBackend.isEmpty()) {
        const ChoiceRow* row = rowNamed(facts.requestedBackend);
        if (!row)
            return {{},
                    QStringLiteral("QUADREL_BACKEND names “%1”, which is none of %2.")
                        .arg(facts.requestedBackend.left(64),
                             backendNames().join(QStringLiteral(", ")))};
        // Asked for by name, a backend need only have what it connects to.
        SessionFacts asked = facts;
        asked.waylandDisplay.clear();
        asked.sessionType.clear();
        if (const auto why = row->fits(asked))
            return {QLatin1String(row->name),
                    QStringLiteral("QUADREL_BACKEND asks for it: %1").arg(*why)};
        return {{},
                QStringLiteral("QUADREL_BACKEND asks for %1, but this session has nothing it "
                               "could connect to.")
                    .arg(facts.requestedBackend)};
    }
    for (const ChoiceRow& row : backends)
        if (const auto why = row.fits(facts))
            return {QLatin1String(row.name), *why};
    if (facts.isWayland())
        return {{},
                QStringLiteral("Quadrel cannot arrange windows in this Wayland session of %1: it "
                               "needs a compositor that lets it place windows, such as sway "
                               "(SWAYSOCK), KDE Plasma's KWin or GNOME Shell, or an X11 session.%2")
                    .arg(desktopOf(facts),
                         facts.silentSocket.isEmpty()
                             ? QString()
                             : QStringLiteral(" Nothing answers on the IPC socket %1.")
                                   .arg(facts.silentSocket))};
    return {{},
            QStringLiteral("Quadrel needs an X11 display or a sway session, and neither DISPLAY "
                           "nor WAYLAND_DISPLAY is set.")};
}

SessionFacts readSessionFacts() {
    SessionFacts facts;
    facts.requestedBackend = qEnvironmentVariable("QUADREL_BACKEND").trimmed();
    facts.x11Display = qgetenv("DISPLAY");
    facts.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    facts.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    facts.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").left(128);
    facts.swaySocket = answeringSocket(qEnvironmentVariable("SWAYSOCK"), facts);
    facts.i3Socket = answeringSocket(qEnvironmentVariable("I3SOCK"), facts);
    facts.sessionBus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        facts.sessionBus.isEmpty() && !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus"))
        facts.sessionBus = QStringLiteral("unix:path=%1/bus").arg(runtime);
    // i3 names its socket on the root window; only an X session without
    // sway can have it.
    if (facts.i3Socket.isEmpty() && facts.swaySocket.isEmpty() && !facts.x11Display.isEmpty() &&
        !facts.isWayland())
        if (const auto connection = XcbConnection::open(facts.x11Display)) {
            const auto path = readI3SocketPath(*connection);
            if (path)
                facts.i3Socket = answeringSocket(*path, facts);
        }
    return facts;
}

} // namespace quadrel
