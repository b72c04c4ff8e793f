/*
 * Keeps a list of process identifiers, most recent first, fed from two sources. Activation notices
 * move a process to the front, while a single read of the active window, made on another thread,
 * can only add one at the end. That answer returns as a queued call to firstActiveRead, which also
 * releases the callbacks held by whenStarted.
 */
#include "window_control/RecentApplicationTracker.h"

#include <QPointer>

namespace quadrel {

RecentApplicationTracker::RecentApplicationTracker(WindowSystem& windows, std::int32_t ownProcess)
    : m_ownProcess(ownProcess) {
    // Connected before the read begins, so that no activation is missed between the two.
    m_observer = QObject::connect(
        &windows, &WindowSystem::activeWindowChanged,
        [this](const WindowActivation& activation) { recordActivation(activation); });
    QPointer<QObject> answers(m_answers.get());
    m_firstRead = std::async(std::launch::async, [&windows, answers, this] {
        // A failed read becomes an empty activation that is still delivered, so waiting callbacks
        // run in that case too.
        const auto active = windows.readActiveWindow(std::chrono::milliseconds(500));
        const std::optional<WindowActivation> activation =
            active ? active.value() : std::optional<WindowActivation>();
        // Queued to the tracker's thread; dropped when the tracker went first.
        QMetaObject::invokeMethod(
            answers, [this, activation] { firstActiveRead(activation); }, Qt::QueuedConnection);
    });
}

RecentApplicationTracker::~RecentApplicationTracker() {
    QObject::disconnect(m_observer);
    // The worker must end before m_answers is destroyed, which then discards a queued answer that
    // would call into this object.
    if (m_firstRead.valid())
        m_firstRead.wait();
    m_answers.reset();
}

bool RecentApplicationTracker::isCounted(const WindowActivation& activation) const {
    const std::int32_t pid = activation.processIdentifier;
    return pid != 0 && pid != m_ownProcess && activation.isOrdinary;
}

void RecentApplicationTracker::recordActivation(const WindowActivation& activation) {
    if (!isCounted(activation))
        return;
    const std::int32_t pid = activation.processIdentifier;
    // Removing first keeps entries unique: 5, 7, 9 becomes 7, 5, 9 when 7 is activated.
    m_processIdentifiers.removeAll(pid);
    m_processIdentifiers.prepend(pid);
    if (m_processIdentifiers.size() > maximumEntries)
        m_processIdentifiers.resize(maximumEntries);
}

void RecentApplicationTracker::firstActiveRead(std::optional<WindowActivation> activation) {
    // Activations noticed while the question was under way are newer.
    if (activation && isCounted(*activation) &&
        !m_processIdentifiers.contains(activation->processIdentifier) &&
        m_processIdentifiers.size() < maximumEntries)
        m_processIdentifiers.append(activation->processIdentifier);
    m_started = true;
    // With m_started already set, a callback that calls whenStarted runs its argument at once.
    for (const std::function<void()>& then : std::exchange(m_waiting, {}))
        then();
}

void RecentApplicationTracker::whenStarted(std::function<void()> then) {
    if (m_started)
        then();
    else
        m_waiting.push_back(std::move(then));
}

} // namespace quadrel
