/*
 * Reads the monitors and works out the usable area of each, keeping the result until the watcher
 * counts another screen change. readMonitors() sends its first requests in one batch, gathers the
 * work areas that the window manager publishes, lists the monitors, and leaves the division to
 * usableAreas(). Without a watcher, or once it is lost, nothing would tell that a kept list is
 * stale, so each call reads again. One mutex guards the kept list and the monitor names, and is
 * not held while the server is asked.
 */
#include "platform/x11/X11Screens.h"

#include "platform/x11/UsableAreas.h"

#include <xcb/randr.h>

#include <algorithm>

namespace quadrel {

namespace {

using namespace std::chrono_literals;
// Covers one whole readMonitors(): its requests share a single deadline.
constexpr auto readTimeout = 1000ms;

QString atomName(const XcbConnection& c, xcb_atom_t atom, Deadline deadline) {
    auto reply = c.reply<xcb_get_atom_name_reply_t>(xcb_get_atom_name(c.get(), atom), deadline);
    if (!reply)
        return {};
    // The name in the reply is not null-terminated, so its length must be passed along.
    return cleanedText(QString::fromLatin1(xcb_get_atom_name_name(reply.reply.get()),
                                           xcb_get_atom_name_name_length(reply.reply.get())),
                       64);
}

bool coversDefinedMonitor(const xcb_randr_get_monitors_reply_t* reply,
                          const xcb_randr_monitor_info_t& automatic) {
    const Rect outer{double(automatic.x), double(automatic.y), double(automatic.width),
                     double(automatic.height)};
    auto it = xcb_randr_get_monitors_monitors_iterator(reply);
    for (; it.rem; xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* info = it.data;
        const Rect inner{double(info->x), double(info->y), double(info->width),
                         double(info->height)};
        // The defined monitor must lie wholly inside: with an automatic one of 3840x2160 at 0,0, a
        // defined 1920x2160 at 1920,0 intersects to itself and counts, while the same one at
        // 2880,0 is cut to 960 wide and does not.
        if (!info->automatic && !inner.isEmpty() && outer.intersected(inner) == inner)
            return true;
    }
    return false;
}

} // namespace

X11Screens::X11Screens(std::shared_ptr<const X11DesktopReader> reader,
                       std::shared_ptr<X11EventWatcher> events, QObject* parent)
    : Screens(parent)
    , m_reader(std::move(reader))
    , m_events(std::move(events)) {}

QString X11Screens::monitorName(xcb_atom_t atom, Deadline deadline) const {
    {
        std::lock_guard lock(m_mutex);
        if (auto known = m_names.constFind(atom); known != m_names.cend())
            return *known;
    }
    // Asked without the lock, so two threads may both ask for one name; they get the same answer,
    // as an atom keeps its name while the server runs. That is also why kept names never need
    // dropping.
    const QString name = atomName(m_reader->connection(), atom, deadline);
    std::lock_guard lock(m_mutex);
    // An empty name means that the read failed, and is left out so that the next call tries again.
    // Past 256 names, new ones are asked for each time.
    if (!name.isEmpty() && m_names.size() < 256)
        m_names.insert(atom, name);
    return name;
}

QList<ScreenGeometry> X11Screens::screens() const {
    QList<ScreenGeometry> result;
    for (const X11Monitor& monitor : monitors())
        result.append({monitor.frame, monitor.usableArea});
    return result;
}

QList<X11Monitor> X11Screens::monitors() const {
    if (!m_events || m_events->isLost())
        return readMonitors();
    // The count must be taken before reading. If it goes from 7 to 8 during the read, the list is
    // kept under 7 and the next call reads again; a count taken afterwards would pass an old list
    // off as current.
    const std::uint64_t changes = m_events->screenChanges();
    {
        std::lock_guard lock(m_mutex);
        if (m_kept && m_keptAt == changes)
            return *m_kept;
    }
    QList<X11Monitor> monitors = readMonitors();
    std::lock_guard lock(m_mutex);
    // An empty list means a failed read: it is returned but not kept, so the next call asks the
    // server again.
    if (!monitors.isEmpty()) {
        m_kept = monitors;
        m_keptAt = changes;
    }
    return monitors;
}

QList<X11Monitor> X11Screens::readMonitors() const {
    const XcbConnection& c = m_reader->connection();
    if (c.isBroken())
        return {};
    const Deadline deadline = std::chrono::steady_clock::now() + readTimeout;
    // All requests go out before the first reply is awaited, so the batch costs about one round
    // trip instead of six. Each work area list is asked for with room for 64 rectangles of four
    // values.
    auto monitorsCookie = xcb_randr_get_monitors(c.get(), c.root(), 1);
    auto geometryCookie = xcb_get_geometry(c.get(), c.root());
    auto workAreaCookie = requestProperty(c, c.root(), c.atom(X11Atom::_NET_WORKAREA), 4 * 64);
    auto desktopCookie = requestProperty(c, c.root(), c.atom(X11Atom::_NET_CURRENT_DESKTOP), 1);
    auto gtkCookie = requestProperty(c, c.root(), c.atom(X11Atom::_GTK_WORKAREAS_D0), 4 * 64);
    auto supportedCookie = requestProperty(c, c.root(), c.atom(X11Atom::_NET_SUPPORTED), 1024);
    c.noteBatchSent(supportedCookie.sequence);
    auto randrMonitors = c.reply<xcb_randr_get_monitors_reply_t>(monitorsCookie, deadline);
    auto geometry = c.reply<xcb_get_geometry_reply_t>(geometryCookie, deadline);
    auto workArea = c.reply<xcb_get_property_reply_t>(workAreaCookie, deadline);
    auto desktop = c.reply<xcb_get_property_reply_t>(desktopCookie, deadline);
    auto gtk = c.reply<xcb_get_property_reply_t>(gtkCookie, deadline);
    auto supported = c.reply<xcb_get_property_reply_t>(supportedCookie, deadline);
    // The root's size is the one answer that cannot be done without, as it is the fallback for
    // both frames and areas. Any other missing reply only leaves its source out.
    if (!geometry)
        return {};
    // Per-monitor work areas count only while the running window manager says
    // it keeps them: one that replaced it may leave them behind, stale.
    const auto supportedAtoms = propertyValues(supported.reply.get());
    const bool keepsMonitorWorkAreas =
        std::find(supportedAtoms.begin(), supportedAtoms.end(),
                  c.atom(X11Atom::_GTK_WORKAREAS_D0)) != supportedAtoms.end();

    WorkAreaSources sources;
    sources.root = {0, 0, double(geometry.reply->width), double(geometry.reply->height)};
    // Held to 63, the last index of the 64 rectangles asked for; an unreadable desktop counts as
    // 0.
    const std::uint32_t currentDesktop = std::min<std::uint32_t>(
        decodeCardinal(propertyValues(desktop.reply.get())).value_or(0), 63);
    const QList<Rect> workAreas = decodeRectangles(propertyValues(workArea.reply.get()));
    if (currentDesktop < std::uint32_t(workAreas.size()))
        sources.workArea = workAreas[currentDesktop];
    if (!keepsMonitorWorkAreas) {
    } else if (currentDesktop == 0) {
        // Type none in a reply means that the property does not exist, which differs from an
        // existing but empty list.
        if (gtk && gtk.reply->type != XCB_ATOM_NONE)
            sources.perMonitorWorkAreas = decodeRectangles(propertyValues(gtk.reply.get()));
    } else {
        // Only desktop 0's property was in the batch. Another desktop, such as 2 with
        // _GTK_WORKAREAS_D2, needs its atom looked up first, and then a further round trip. The
        // lookup does not create the atom, so none comes back if nobody has ever used that name.
        const QByteArray name = "_GTK_WORKAREAS_D" + QByteArray::number(currentDesktop);
        auto atom = c.reply<xcb_intern_atom_reply_t>(
            xcb_intern_atom(c.get(), 1, uint16_t(name.size()), name.constData()), deadline);
        if (atom && atom.reply->atom != XCB_ATOM_NONE) {
            auto areas = c.reply<xcb_get_property_reply_t>(
                requestProperty(c, c.root(), atom.reply->atom, 4 * 64), deadline);
            if (areas && areas.reply->type != XCB_ATOM_NONE)
                sources.perMonitorWorkAreas = decodeRectangles(propertyValues(areas.reply.get()));
        }
    }

    QList<X11Monitor> monitors;
    if (randrMonitors) {
        auto it = xcb_randr_get_monitors_monitors_iterator(randrMonitors.reply.get());
        for (; it.rem && monitors.size() < 64; xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t* info = it.data;
            if (info->width == 0 || info->height == 0)
                continue;
            // Monitors defined on an output without its own (xrandr --setmonitor … none)
            // split it: the output's automatic monitor then stands for nothing.
            if (info->automatic && coversDefinedMonitor(randrMonitors.reply.get(), *info))
                continue;
            X11Monitor monitor;
            monitor.name = monitorName(info->name, deadline);
            monitor.frame = {double(info->x), double(info->y), double(info->width),
                             double(info->height)};
            monitor.isPrimary = info->primary;
            // The primary monitor comes first; the others keep the server's order.
            if (monitor.isPrimary)
                monitors.prepend(monitor);
            else
                monitors.append(monitor);
        }
    }
    // No RandR answer, or no monitor left after the skips: the whole root stands in as one primary
    // monitor, so a successful read is never empty.
    if (monitors.isEmpty())
        monitors.append({QStringLiteral("screen"), sources.root, sources.root, true});

    // A single work area for the whole root cannot tell which monitor a panel takes its space
    // from, so the windows' struts are collected. This reads every listed client, and is therefore
    // done only with several monitors and no areas per monitor.
    if (monitors.size() > 1 && !sources.perMonitorWorkAreas) {
        if (const auto list = m_reader->readClientList(deadline)) {
            for (const X11ClientRead& read :
                 m_reader->readClients(list->topFirst, X11DesktopReader::Detail::full, deadline))
                if (read.state && read.state->strut)
                    sources.struts.append(*read.state->strut);
        }
    }
    QList<Rect> frames;
    for (const X11Monitor& monitor : monitors)
        frames.append(monitor.frame);
    // Matched by index: usableAreas() must return one area per frame, in the order of `frames`.
    const QList<Rect> usable = usableAreas(frames, sources);
    for (qsizetype i = 0; i < monitors.size(); ++i)
        monitors[i].usableArea = usable[i];
    return monitors;
}

} // namespace quadrel
