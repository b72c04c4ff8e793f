#include "window_control/RecentApplicationTracker.h"

namespace quadrel {

RecentApplicationTracker::RecentApplicationTracker(WindowSystem& windows)
    : m_currentProcessIdentifier(windows.currentProcessIdentifier()) {
    if (const auto active = windows.readActiveWindow(std::chrono::milliseconds(500));
        active && active.value())
        recordActivation(*active.value());
    m_observer = QObject::connect(
        &windows, &WindowSystem::activeWindowChanged,
        [this](const WindowActivation& activation) { recordActivation(activation); });
}

RecentApplicationTracker::~RecentApplicationTracker() {
    QObject::disconnect(m_observer);
}

void RecentApplicationTracker::recordActivation(const WindowActivation& activation) {
    const std::int32_t pid = activation.processIdentifier;
    if (pid == 0 || pid == m_currentProcessIdentifier || !activation.isOrdinary)
        return;
    m_processIdentifiers.removeAll(pid);
    m_processIdentifiers.prepend(pid);
    if (m_processIdentifiers.size() > maximumEntries)
        m_processIdentifiers.resize(maximumEntries);
}

} // namespace quadrel
