/*
 * Follows the X desktop on a connection and a thread of its own, and turns events into counts,
 * pending changes and signals. listen() opens the connection and selects the events, the
 * constructor starts run(), and run() records what arrives under m_mutex, wakes the waiting calls
 * and emits signals with the mutex released. A caller takes a count, acts, then waits for the
 * count to differ, so a change in between is not missed. A window's events count only after
 * watch() has entered it. Once the connection ends, m_lost releases the waits.
 */
#include "platform/x11/X11EventWatcher.h"

#include "platform/x11/PropertyDecoders.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <utility>

namespace quadrel {

X11EventWatcher::Listening X11EventWatcher::listen(const QByteArray& displayName) {
    Listening listening;
    listening.connection = XcbConnection::open(displayName);
    // An empty result leaves the watcher without a connection: the constructor then starts no
    // thread, and the methods that would send requests return early.
    if (!listening.connection)
        return listening;
    xcb_connection_t* c = listening.connection->get();
    const xcb_window_t root = listening.connection->root();
    // Substructure notices bring the clients' answers to pings, which they
    // send to the root.
    const uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    listening.helper = xcb_generate_id(c);
    const uint32_t helperMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, listening.helper, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &helperMask);
    listening.question = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, listening.question, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &helperMask);
    // The extension data belongs to xcb's own cache and must not be freed. Extension events are
    // numbered from a base the server picks, so it is kept for run() to recognise them.
    if (const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
        randr && randr->present) {
        listening.randrFirstEvent = randr->first_event;
        xcb_randr_select_input(c, root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
    }
    // A round trip: the server has taken the selections before anyone reads
    // the desktop, so no change between that read and the selection is missed.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return listening;
}

X11EventWatcher::X11EventWatcher(const XcbConnection& connection, QObject* parent)
    : X11EventWatcher(listen(connection.displayName()), parent) {}

X11EventWatcher::X11EventWatcher(Listening listening, QObject* parent)
    : QObject(parent)
    , m_connection(std::move(listening.connection))
    , m_helper(listening.helper)
    , m_question(listening.question)
    , m_randrFirstEvent(listening.randrFirstEvent) {
    if (!m_connection)
        return;
    // Started in the body, when every member has been constructed, because run() uses them at
    // once.
    m_thread = std::thread([this] { run(); });
}

X11EventWatcher::~X11EventWatcher() {
    if (!m_connection)
        return;
    // Set before the message goes out, so that run() sees it when the message wakes it and leaves
    // before looking at the event's contents.
    m_stopping = true;
    // Wake the thread with a message to our own window.
    xcb_client_message_event_t wake{};
    wake.response_type = XCB_CLIENT_MESSAGE;
    wake.format = 32;
    wake.window = m_helper;
    wake.type = m_connection->atom(X11Atom::_QUADREL_TIMESTAMP);
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is this connection, so the helper needs no extra selection. Without the
    // message the thread could stay in xcb_wait_for_event and the join would not return.
    xcb_send_event(m_connection->get(), 0, m_helper, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&wake));
    xcb_flush(m_connection->get());
    m_thread.join();
}

// Gets the server's clock by appending nothing to a property of the helper window: even an empty
// append makes the server send a PropertyNotify stamped with its time. The wait gives up the
// mutex, so run() can store the time and count the answer.
std::optional<xcb_timestamp_t> X11EventWatcher::serverTime(Deadline deadline) {
    if (!m_connection)
        return std::nullopt;
    std::unique_lock lock(m_mutex);
    // Sent under the lock, so that the count is the order on the wire. A call
    // that gave up still gets its notice later: it counts, and is not taken
    // for the answer to this one.
    const std::uint64_t mine = ++m_timeRequests;
    const xcb_atom_t property = m_connection->atom(X11Atom::_QUADREL_TIMESTAMP);
    xcb_change_property(m_connection->get(), XCB_PROP_MODE_APPEND, m_helper, property,
                        XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(m_connection->get());
    // If call 1 timed out, call 2 has number 2; the late notice for call 1 raises the answers to 1
    // and the wait goes on until the second notice makes them 2.
    if (!m_timeArrived.wait_until(lock, deadline,
                                  [&] { return m_timeAnswers >= mine || m_lost; }) ||
        m_lost)
        return std::nullopt;
    // The latest time known: ours, or one of a call after ours.
    return m_lastTime;
}

void X11EventWatcher::watch(const QList<xcb_window_t>& windows) {
    if (!m_connection)
        return;
    QList<xcb_window_t> added;
    {
        std::lock_guard lock(m_mutex);
        // The entry is made before the selection is sent, so the first event, or the error for a
        // window already gone, finds it. A window already watched keeps its count and is not
        // selected again.
        for (xcb_window_t window : windows)
            if (m_frameChanges.emplace(window, 0).second)
                added.append(window);
    }
    // Our own selection on the window, beside its owner's and the window manager's.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (xcb_window_t window : std::as_const(added))
        xcb_change_window_attributes(m_connection->get(), window, XCB_CW_EVENT_MASK, &mask);
    if (!added.isEmpty())
        xcb_flush(m_connection->get());
}

X11EventWatcher::Changes X11EventWatcher::takeChanges() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_changes, {});
}

// Drops only the records kept here; the selection on the server stays, and run() ignores later
// events of a window without an entry. Pending questions also stay in their list, since removing
// one would match the answers after it to the wrong windows.
void X11EventWatcher::forget(const QList<xcb_window_t>& windows) {
    std::lock_guard lock(m_mutex);
    for (xcb_window_t window : windows) {
        m_frameChanges.erase(window);
        m_pongs.erase(window);
        m_answers.erase(window);
    }
}

std::optional<std::uint32_t> X11EventWatcher::lastPong(xcb_window_t window) {
    std::lock_guard lock(m_mutex);
    if (auto it = m_pongs.find(window); it != m_pongs.end())
        return it->second;
    return std::nullopt;
}

// Asks for the frame extents of our own question window and of the given window. When the property
// appears on the question window, run() takes the oldest entry of the list as the window that was
// meant and counts an answer for it.
void X11EventWatcher::askWindowManager(xcb_window_t window) {
    if (!m_connection)
        return;
    const XcbConnection& c = *m_connection;
    std::lock_guard lock(m_mutex);
    // Sent under the lock, so that the list is the order on the wire. A
    // window manager that never answers leaves a bounded list behind.
    constexpr std::size_t keptQuestions = 256;
    m_questionsAbout.push_back(window);
    if (m_questionsAbout.size() > keptQuestions)
        m_questionsAbout.pop_front();
    const xcb_atom_t question = c.atom(X11Atom::_NET_REQUEST_FRAME_EXTENTS);
    c.sendRootMessage(m_question, question, {0, 0, 0, 0, 0});
    c.sendRootMessage(window, question, {0, 0, 0, 0, 0});
}

std::vector<std::uint64_t> X11EventWatcher::frameChanges(const QList<xcb_window_t>& windows) {
    std::lock_guard lock(m_mutex);
    std::vector<std::uint64_t> counts;
    for (xcb_window_t window : windows) {
        auto it = m_frameChanges.find(window);
        counts.push_back(it == m_frameChanges.end() ? 0 : it->second);
    }
    return counts;
}

// Both counts are read under one lock, so they agree. Each answer also raises the full count, so
// the difference is what the window did unprompted: after one move and one pong, all is 2 and
// answers is 1.
std::vector<X11EventWatcher::ChangeCounts>
X11EventWatcher::changeCounts(const QList<xcb_window_t>& windows) {
    std::lock_guard lock(m_mutex);
    std::vector<ChangeCounts> counts;
    for (xcb_window_t window : windows) {
        ChangeCounts count;
        if (auto it = m_frameChanges.find(window); it != m_frameChanges.end())
            count.all = it->second;
        if (auto it = m_answers.find(window); it != m_answers.end())
            count.answers = it->second;
        counts.push_back(count);
    }
    return counts;
}

// The counts in `seen` must come from the same windows in the same order, as the two lists are
// compared whole. The comparison is made before sleeping too, so a change since `seen` was taken
// returns at once. On a timeout the counts come back equal to `seen`.
std::vector<std::uint64_t>
X11EventWatcher::waitForFrameChanges(const QList<xcb_window_t>& windows,
                                     const std::vector<std::uint64_t>& seen, Deadline deadline) {
    std::unique_lock lock(m_mutex);
    auto current = [&] {
        std::vector<std::uint64_t> counts;
        for (xcb_window_t window : windows) {
            auto it = m_frameChanges.find(window);
            counts.push_back(it == m_frameChanges.end() ? 0 : it->second);
        }
        return counts;
    };
    m_frameChanged.wait_until(lock, deadline, [&] { return current() != seen || m_lost; });
    return current();
}

// Also used for changes of the current desktop and the work area. The mutex is released before the
// signal, because a directly connected slot runs on this thread and may call a method that locks
// it.
void X11EventWatcher::noteScreensChanged() {
    {
        std::lock_guard lock(m_mutex);
        ++m_screenChanges;
    }
    emit screensChanged();
}

std::uint64_t X11EventWatcher::screenChanges() {
    std::lock_guard lock(m_mutex);
    return m_screenChanges;
}

std::size_t X11EventWatcher::watchedWindowCount() {
    std::lock_guard lock(m_mutex);
    return m_frameChanges.size();
}

void X11EventWatcher::noteActivation() {
    // Read now, before the next change can replace the value: activations in
    // quick succession each count. The reply is waited for here, as events
    // are: XcbConnection's waits would drop the events queued meanwhile.
    const XcbConnection& c = *m_connection;
    const XcbReply<xcb_get_property_reply_t> active(xcb_get_property_reply(
        c.get(), requestProperty(c, c.root(), c.atom(X11Atom::_NET_ACTIVE_WINDOW), 1), nullptr));
    const std::optional<std::uint32_t> window =
        active ? decodeCardinal(propertyValues(active.get())) : std::nullopt;
    {
        std::lock_guard lock(m_mutex);
        // The same window again (a window manager writing the value once
        // more) is no activation.
        if (window && *window != XCB_WINDOW_NONE && *window != m_lastActivated) {
            m_lastActivated = *window;
            m_activations.append(*window);
            if (m_activations.size() > keptActivations)
                m_activations.remove(0, m_activations.size() - keptActivations);
        }
        ++m_activeChanges;
        m_activeWindow = window.value_or(XCB_WINDOW_NONE);
        m_changes.desktop = true;
        m_activeChanged.notify_all();
    }
    emit activeWindowChanged();
}

// Empties the list but keeps m_lastActivated, so a repeated announcement of the last window does
// not come back as a new activation.
QList<xcb_window_t> X11EventWatcher::takeActivations() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_activations, {});
}

std::uint64_t X11EventWatcher::activeWindowChanges() {
    std::lock_guard lock(m_mutex);
    return m_activeChanges;
}

// Take `seen` from activeWindowChanges() or activeWindow() before asking for the activation. An
// unchanged result means the deadline passed or the connection was lost; isLost() tells which.
std::uint64_t X11EventWatcher::waitForActiveWindowChange(std::uint64_t seen, Deadline deadline) {
    std::unique_lock lock(m_mutex);
    m_activeChanged.wait_until(lock, deadline, [&] { return m_activeChanges != seen || m_lost; });
    return m_activeChanges;
}

X11EventWatcher::ActiveWindow X11EventWatcher::activeWindow() {
    std::lock_guard lock(m_mutex);
    return {m_activeChanges, m_activeWindow};
}

bool X11EventWatcher::isLost() {
    std::lock_guard lock(m_mutex);
    return m_lost;
}

void X11EventWatcher::run() {
    const XcbConnection& c = *m_connection;
    for (;;) {
        XcbReply<xcb_generic_event_t> event(xcb_wait_for_event(c.get()));
        // A null event means the connection has failed and no more will come. m_lost is set under
        // the mutex before the wake-ups, so every waiting call finds its condition true instead of
        // sleeping until its deadline.
        if (!event) {
            {
                std::lock_guard lock(m_mutex);
                m_lost = true;
                m_timeArrived.notify_all();
                m_frameChanged.notify_all();
                m_activeChanged.notify_all();
            }
            if (!m_stopping)
                emit connectionLost();
            return;
        }
        if (m_stopping)
            return;
        // Type 0 marks an error, which arrives here among the events because the requests are sent
        // unchecked. Its resource_id names the window that was not found.
        if (event->response_type == 0) {
            // A window asked to be watched was gone before our selection
            // reached it: no DestroyNotify will come for it.
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event.get());
            if (error->error_code == XCB_WINDOW &&
                error->major_code == XCB_CHANGE_WINDOW_ATTRIBUTES) {
                std::lock_guard lock(m_mutex);
                m_frameChanges.erase(error->resource_id);
                m_answers.erase(error->resource_id);
            }
            continue;
        }
        // The top bit marks events sent by another client rather than made by the server. A pong,
        // sent with SendEvent, arrives as 161, and 161 & 0x7f is 33, XCB_CLIENT_MESSAGE.
        const std::uint8_t type = event->response_type & 0x7f;
        if (m_randrFirstEvent && type == m_randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
            noteScreensChanged();
            continue;
        }
        if (type == XCB_CONFIGURE_NOTIFY || type == XCB_DESTROY_NOTIFY) {
            // Both start with the event window after the sequence number.
            const auto* configure =
                reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
            std::lock_guard lock(m_mutex);
            // The root selection also brings notices for children of the root that nobody asked to
            // watch; these have no entry and are dropped. A watched window directly under the root
            // is reported through both selections and may count twice, so a count tells that
            // something changed, not how often.
            if (auto it = m_frameChanges.find(configure->window); it != m_frameChanges.end()) {
                ++it->second;
                m_changes.windows.insert(configure->window);
                if (type == XCB_DESTROY_NOTIFY) {
                    m_frameChanges.erase(it);
                    m_pongs.erase(configure->window);
                    m_answers.erase(configure->window);
                }
                m_frameChanged.notify_all();
            }
            continue;
        }
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            // A ping's answer is the ping itself sent back to the root: data32[1] is the timestamp
            // it carried and data32[2] the client's window. Client messages for other windows or
            // with other contents are passed over.
            if (message->window != c.root() || message->format != 32 ||
                message->type != c.atom(X11Atom::WM_PROTOCOLS) ||
                message->data.data32[0] != c.atom(X11Atom::_NET_WM_PING))
                continue;
            // A client's answer to a ping counts as a change of its window:
            // it has handled every event it had before the ping.
            const xcb_window_t client = message->data.data32[2];
            std::lock_guard lock(m_mutex);
            // An answer raises the counts and wakes the waiting calls but is not put in m_changes,
            // as it reports no new state of the window. The same holds for answers to frame
            // questions below.
            if (auto it = m_frameChanges.find(client); it != m_frameChanges.end()) {
                ++it->second;
                m_pongs[client] = message->data.data32[1];
                ++m_answers[client];
                m_frameChanged.notify_all();
            }
            continue;
        }
        if (type != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->window == m_question) {
            // Only a newly written value is an answer; a deletion of the property must not use up
            // a question.
            if (notify->atom != c.atom(X11Atom::_NET_FRAME_EXTENTS) ||
                notify->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            std::lock_guard lock(m_mutex);
            if (m_questionsAbout.empty())
                continue;
            const xcb_window_t about = m_questionsAbout.front();
            // Taken off even when the window is no longer watched, to keep list and answers in
            // step. After questions about A and B, the first notice belongs to A and the second to
            // B, whether or not A still has an entry.
            m_questionsAbout.pop_front();
            if (auto it = m_frameChanges.find(about); it != m_frameChanges.end()) {
                ++it->second;
                ++m_answers[about];
                m_frameChanged.notify_all();
            }
        } else if (notify->window == m_helper) {
            if (notify->atom != c.atom(X11Atom::_QUADREL_TIMESTAMP))
                continue;
            std::lock_guard lock(m_mutex);
            m_lastTime = notify->time;
            ++m_timeAnswers;
            m_timeArrived.notify_all();
        } else if (notify->window != c.root()) {
            // A watched client changed; its states or decorations change its frame.
            const bool frameChanged = notify->atom == c.atom(X11Atom::_NET_WM_STATE) ||
                                      notify->atom == c.atom(X11Atom::_NET_FRAME_EXTENTS) ||
                                      notify->atom == c.atom(X11Atom::WM_STATE);
            std::lock_guard lock(m_mutex);
            // Any property marks the window as changed, but only the three above raise its count.
            // A new title, for instance, is reported by takeChanges() and leaves
            // waitForFrameChanges() asleep.
            if (auto it = m_frameChanges.find(notify->window); it != m_frameChanges.end()) {
                m_changes.windows.insert(notify->window);
                if (frameChanged) {
                    ++it->second;
                    m_frameChanged.notify_all();
                }
            }
        } else if (notify->atom == c.atom(X11Atom::_NET_ACTIVE_WINDOW)) {
            noteActivation();
        } else if (notify->atom == c.atom(X11Atom::_NET_CLIENT_LIST) ||
                   notify->atom == c.atom(X11Atom::_NET_CLIENT_LIST_STACKING)) {
            {
                std::lock_guard lock(m_mutex);
                m_changes.desktop = true;
            }
            // A new stacking order (every raise makes one) lists the same clients.
            if (notify->atom == c.atom(X11Atom::_NET_CLIENT_LIST))
                emit clientsChanged();
        } else if (notify->atom == c.atom(X11Atom::_NET_CURRENT_DESKTOP)) {
            {
                std::lock_guard lock(m_mutex);
                m_changes.desktop = true;
            }
            noteScreensChanged();
        } else if (notify->atom == c.atom(X11Atom::_NET_SUPPORTING_WM_CHECK) ||
                   notify->atom == c.atom(X11Atom::_NET_SUPPORTED)) {
            emit windowManagerChanged();
        } else if (notify->atom == c.atom(X11Atom::_NET_WORKAREA) ||
                   notify->atom == c.atom(X11Atom::_GTK_WORKAREAS_D0)) {
            noteScreensChanged();
        }
    }
}

} // namespace quadrel
