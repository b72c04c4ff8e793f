#include "window_control/RecentApplicationTracker.h"

namespace quadrel {

RecentApplicationTracker::RecentApplicationTracker(ApplicationWorkspace& workspace)
    : m_currentProcessIdentifier(workspace.currentProcessIdentifier()) {
    if (RunningApplication frontmost = workspace.frontmostApplication())
        recordActivation(frontmost);
    m_observer = QObject::connect(&workspace, &ApplicationWorkspace::applicationActivated,
                                  [this](const RunningApplication& application) {
                                      if (application)
                                          recordActivation(application);
                                  });
}

RecentApplicationTracker::~RecentApplicationTracker() {
    QObject::disconnect(m_observer);
}

void RecentApplicationTracker::recordActivation(const RunningApplication& application) {
    const std::int32_t pid = application->processIdentifier();
    if (pid == m_currentProcessIdentifier ||
        application->activationPolicy() != ActivationPolicy::regular)
        return;
    m_processIdentifiers.removeAll(pid);
    m_processIdentifiers.prepend(pid);
    if (m_processIdentifiers.size() > maximumEntries)
        m_processIdentifiers.resize(maximumEntries);
}

} // namespace quadrel
