/*
 * Keeps a count under a mutex, so that a waiter passing the count it last saw returns at once if a
 * notice came between its look and its wait.
 */
#include "platform/gnome/GnomeWindowNotices.h"

namespace quadrel {

void GnomeWindowNotices::notice() {
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }
    m_changed.notify_all();
}

std::uint64_t GnomeWindowNotices::count() const {
    std::lock_guard lock(m_mutex);
    return m_count;
}

std::uint64_t GnomeWindowNotices::waitForNotice(std::uint64_t seen, Clock::time_point wake) const {
    std::unique_lock lock(m_mutex);
    m_changed.wait_until(lock, wake, [&] { return m_count != seen; });
    return m_count;
}

} // namespace quadrel
