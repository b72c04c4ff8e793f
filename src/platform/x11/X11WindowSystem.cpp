#include "platform/x11/X11WindowSystem.h"

#include <utility>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

// Notices that come closer together than this are answered once.
constexpr auto noticeCoalescing = 20ms;

} // namespace

X11WindowSystem::X11WindowSystem(std::shared_ptr<const X11DesktopReader> reader,
                                 std::shared_ptr<X11EventWatcher> events,
                                 std::shared_future<DesktopEntryIndex> entries, QObject* parent)
    : WindowSystem(parent)
    , m_connection(reader->sharedConnection())
    , m_reader(std::move(reader))
    , m_events(std::move(events))
    , m_entries(std::move(entries)) {
    // The reads for the activation, the client list and the window manager
    // may run side by side.
    m_noticeReads.setMaxThreadCount(3);
    m_clientNotices.setSingleShot(true);
    m_clientNotices.setInterval(noticeCoalescing);
    connect(&m_clientNotices, &QTimer::timeout, this, [this] { noticeClients(); });
    // A window manager sets its check window and what it supports one after
    // the other: read it once they are both there.
    m_windowManagerNotices.setSingleShot(true);
    m_windowManagerNotices.setInterval(5 * noticeCoalescing);
    connect(&m_windowManagerNotices, &QTimer::timeout, this, [this] { refreshWindowManager(); });
    // The first question about the window manager, asked ahead of the first need.
    if (!m_connection->isBroken())
        refreshWindowManager();
    if (!m_events)
        return;
    // Activations are read at once, without waiting for more to come: a
    // command right after them must find them. Those that come while a read
    // is under way are read together after it.
    connect(m_events.get(), &X11EventWatcher::activeWindowChanged, this,
            [this] { noticeActivation(); });
    // A burst of notices (windows mapped one after the other) is read once.
    connect(m_events.get(), &X11EventWatcher::clientsChanged, this, [this] {
        if (!m_clientNotices.isActive())
            m_clientNotices.start();
    });
    connect(m_events.get(), &X11EventWatcher::windowManagerChanged, &m_windowManagerNotices,
            qOverload<>(&QTimer::start));
    connect(m_events.get(), &X11EventWatcher::connectionLost, this,
            [this] { emit availabilityChanged(false); });
}

X11WindowSystem::~X11WindowSystem() {
    m_noticeReads.waitForDone();
}

void X11WindowSystem::noticeActivation() {
    if (m_readingActivation) {
        m_activationAgain = true;
        return;
    }
    m_readingActivation = true;
    // Every window the watcher saw become active, in order, read in one batch.
    m_noticeReads.start([this] {
        const QList<xcb_window_t> windows = m_events->takeActivations();
        QList<std::optional<WindowActivation>> activations;
        if (!windows.isEmpty())
            activations = readActivations(windows, deadlineIn(requestTimeout));
        QMetaObject::invokeMethod(
            this, [this, activations] { activationsRead(activations); }, Qt::QueuedConnection);
    });
}

void X11WindowSystem::activationsRead(const QList<std::optional<WindowActivation>>& activations) {
    m_readingActivation = false;
    if (std::exchange(m_activationAgain, false))
        noticeActivation();
    for (const std::optional<WindowActivation>& activation : activations) {
        if (!activation || activation == m_lastActivation)
            continue;
        m_lastActivation = activation;
        emit activeWindowChanged(*m_lastActivation);
    }
}

void X11WindowSystem::noticeClients() {
    if (m_readingClients) {
        m_clientsAgain = true;
        return;
    }
    m_readingClients = true;
    m_noticeReads.start([this] {
        const auto list = m_reader->readClientList(deadlineIn(requestTimeout));
        std::optional<QList<xcb_window_t>> clients;
        if (list)
            clients = list->topFirst;
        QMetaObject::invokeMethod(
            this, [this, clients] { clientListRead(clients); }, Qt::QueuedConnection);
    });
}

void X11WindowSystem::clientListRead(std::optional<QList<xcb_window_t>> clients) {
    m_readingClients = false;
    if (std::exchange(m_clientsAgain, false))
        m_clientNotices.start();
    if (!clients)
        return;
    QList<WindowId> closed;
    for (xcb_window_t window : std::as_const(m_knownClients))
        if (!clients->contains(window))
            closed.append(window);
    m_knownClients = *clients;
    if (!closed.isEmpty())
        emit windowsClosed(closed);
}

} // namespace quadrel
