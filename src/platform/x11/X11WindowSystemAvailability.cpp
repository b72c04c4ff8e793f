// The window manager as the last answer knows it: asked off the calling
// thread where that thread must not wait, kept for a while, and asked again
// in the background when it is old.
#include "platform/x11/X11WindowSystem.h"

#include <QThread>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

// How long an answer about the window manager stands.
constexpr auto windowManagerAnswerAge = 1s;
// The longest this object's thread waits for an answer from the background.
constexpr auto oneFrame = 16ms;

} // namespace

WindowResult<X11WindowManager>
X11WindowSystem::windowManager(std::chrono::milliseconds timeout) const {
    auto manager = m_reader->readWindowManager(deadlineIn(timeout));
    // The availability check that follows need not ask again.
    std::lock_guard lock(m_mutex);
    noteWindowManager(manager);
    return manager;
}

bool X11WindowSystem::supports(X11Atom atom) const {
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        known = hasWindowManagerAnswer();
    }
    // What a window manager supports does not change while it runs: the
    // answer of the last availability check serves.
    if (!known)
        isAvailable();
    std::lock_guard lock(m_mutex);
    return m_windowManager && m_windowManager->supported.contains(m_connection->atom(atom));
}

bool X11WindowSystem::isAvailable() const {
    if (m_connection->isBroken() || (m_events && m_events->isLost()))
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (hasWindowManagerAnswer()) {
            // An answer older than a second is asked again in the background.
            if (std::chrono::steady_clock::now() - m_windowManagerReadAt >= windowManagerAnswerAge)
                refreshWindowManager();
            return controlsWindows();
        }
    }
    if (QThread::currentThread() != thread()) {
        const auto manager = m_reader->readWindowManager(deadlineIn(requestTimeout));
        std::lock_guard lock(m_mutex);
        noteWindowManager(manager);
        return controlsWindows();
    }
    // This object's thread must not wait on the server: the question goes to
    // the background and has a frame to come back. Until the server answers,
    // a display that let us connect counts as one windows can be arranged on.
    refreshWindowManager();
    std::unique_lock lock(m_mutex);
    if (m_windowManagerAnswered.wait_for(lock, oneFrame,
                                         [this] { return hasWindowManagerAnswer(); }))
        return controlsWindows();
    return true;
}

void X11WindowSystem::noteWindowManager(const WindowResult<X11WindowManager>& manager) const {
    // A window manager that is busy is not gone: keep the last answer until it speaks.
    if (manager.failure() != WindowFailure::timedOut) {
        m_windowManager = manager.optional();
        m_windowManagerReadAt = std::chrono::steady_clock::now();
    }
}

bool X11WindowSystem::hasWindowManagerAnswer() const {
    return m_windowManagerReadAt != std::chrono::steady_clock::time_point{};
}

bool X11WindowSystem::controlsWindows() const {
    return m_windowManager &&
           m_windowManager->supported.contains(m_connection->atom(X11Atom::_NET_CLIENT_LIST));
}

void X11WindowSystem::refreshWindowManager() const {
    if (m_refreshingWindowManager.exchange(true))
        return;
    auto* self = const_cast<X11WindowSystem*>(this);
    m_noticeReads.start([self] {
        const auto manager = self->m_reader->readWindowManager(deadlineIn(requestTimeout));
        bool before = false, now = false;
        {
            std::lock_guard lock(self->m_mutex);
            // Until the first answer the window manager counts as there.
            before = !self->hasWindowManagerAnswer() || self->controlsWindows();
            self->noteWindowManager(manager);
            now = self->controlsWindows();
            ++self->m_windowManagerAnswers;
            self->m_refreshingWindowManager = false;
        }
        self->m_windowManagerAnswered.notify_all();
        if (before != now)
            QMetaObject::invokeMethod(
                self, [self, now] { emit self->availabilityChanged(now); }, Qt::QueuedConnection);
    });
}

bool X11WindowSystem::checkAvailability() {
    if (QThread::currentThread() != thread()) {
        {
            std::lock_guard lock(m_mutex);
            m_windowManagerReadAt = {};
        }
        return isAvailable();
    }
    if (m_connection->isBroken() || (m_events && m_events->isLost()))
        return false;
    // Asked afresh in the background; the answer has a frame to come back,
    // else the last one stands until it does.
    std::unique_lock lock(m_mutex);
    const std::uint64_t asked = m_windowManagerAnswers;
    lock.unlock();
    refreshWindowManager();
    lock.lock();
    const std::uint64_t wanted = asked + 1;
    if (m_windowManagerAnswered.wait_for(lock, oneFrame,
                                         [&] { return m_windowManagerAnswers >= wanted; }) ||
        hasWindowManagerAnswer())
        return controlsWindows();
    return true;
}

} // namespace quadrel
