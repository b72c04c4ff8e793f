/*
 * Keeps the window list and the selection in step with what window control finds. Refreshes do not
 * run side by side: refreshWindows() raises a flag, and a single loop makes passes until no
 * request came in during the last one. Actions that need fresh windows queue a waiter, which the
 * loop releases once it is done.
 */
#include "model/AppModel.h"

#include "model/ArrangementLog.h"
#include "window_control/RecentApplicationsProviding.h"
#include "window_control/WindowControl.h"

#include <utility>

namespace quadrel {

void AppModel::refreshWindows() {
    // Set before the test below, so a running loop sees it. Three calls during one pass still lead
    // to a single further pass.
    m_refreshRequested = true;
    setIsRefreshing(true);
    if (m_refreshLoopRunning)
        return; // the running loop makes another pass
    m_refreshLoopRunning = true;
    runRefreshLoop();
}

QCoro::Task<> AppModel::refreshWindowsForAction() {
    RefreshWaiter waiter;
    // Queued before refreshWindows(), which may finish the loop at once; a waiter added afterwards
    // would miss its release.
    m_refreshWaiters.push_back(waiter);
    refreshWindows(); // may run the whole loop before returning
    co_await waiter;
}

QCoro::Task<> AppModel::runRefreshLoop() {
    QPointer<AppModel> self(this);
    while (m_refreshRequested) {
        // Cleared before the pass, not after it, so a request arriving while windows are read
        // survives and brings another pass.
        m_refreshRequested = false;
        co_await performRefresh();
        if (!self)
            co_return;
    }
    setIsRefreshing(false);
    m_chosenWhileRefreshing = false;
    m_refreshLoopRunning = false;
    // The list is emptied before anyone is released, since a resumed action may queue a new waiter
    // meanwhile.
    const auto waiters = std::exchange(m_refreshWaiters, {});
    for (const RefreshWaiter& waiter : waiters)
        waiter.finish();
}

QCoro::Task<> AppModel::performRefresh() {
    QPointer<AppModel> self(this);
    const bool announceAvailability = std::exchange(m_announceAvailability, false);
    setPermissionGranted(m_services.windowControl.isAvailable());
    if (!m_permissionGranted) {
        setWindows({});
        setSelectedWindowIDs({});
        // A desktop no backend fits: the permission view says why.
        if (const QString why = m_services.windowControl.unavailableReason(); !why.isEmpty())
            setStatus(why, true);
        co_return;
    }

    QList<WindowDescriptor> discovered = co_await m_services.windowControl.discoverWindows(
        m_services.recentApplicationTracker.processIdentifiers());
    if (!self || m_refreshRequested)
        co_return; // a newer pass follows; only its result is applied

    // Has to be worked out before discovered is moved away. An empty selection counts as available
    // and may be filled; after a lost window the gap is left open and reported instead.
    const bool stillAvailable =
        std::all_of(m_selectedWindowIDs.begin(), m_selectedWindowIDs.end(), [&](const QUuid& id) {
            return std::any_of(discovered.begin(), discovered.end(),
                               [&](const WindowDescriptor& window) { return window.id == id; });
        });
    const auto count = static_cast<long long>(discovered.size());
    setWindows(std::move(discovered));
    // What the user chose while the windows were read is theirs: it is not
    // topped up (a refresh asked for afterwards does).
    normalizeSelection(stillAvailable && !m_chosenWhileRefreshing);
    updateSuggestion();
    qCDebug(windowArrangementLog, "Discovered %lld eligible windows", count);
    if (announceAvailability)
        setStatus(tr("Window control available."), false);
    if (!stillAvailable)
        setStatus(tr("A selected window is no longer available."), true);
}

void AppModel::normalizeSelection(bool fillMissing) {
    const int required = requiredWindowCount(m_values.selectedLayout);
    QList<QUuid> kept;
    for (const QUuid& id : m_selectedWindowIDs) {
        const bool listed = std::any_of(m_windows.begin(), m_windows.end(),
                                        [&](const WindowDescriptor& w) { return w.id == id; });
        if (listed)
            kept.append(id);
    }
    if (kept.size() > required)
        kept.resize(required);

    // A partial choice may be meant for full screen: leave it alone then.
    const bool keepPartialChoice = m_values.fullScreenForSingleWindow && !kept.isEmpty();
    if (fillMissing && kept.size() < required && !keepPartialChoice) {
        // Asks for the full number, not just the missing ones, as some candidates may already be
        // chosen: with 1 of 2 kept, two candidates contain at least one new window.
        for (const QUuid& candidate : defaultWindowIDs(required)) {
            if (kept.size() >= required)
                break;
            if (!kept.contains(candidate))
                kept.append(candidate);
        }
    }
    setSelectedWindowIDs(std::move(kept));
}

// First takes one window per process in list order, then fills up with the rest. For A1, A2, B1
// and a count of 2 it gives A1 and B1; without B1 it gives A1 and A2. Too few windows give a
// shorter list.
QList<QUuid> AppModel::defaultWindowIDs(int count) const {
    QList<QUuid> taken;
    QList<std::int32_t> applications;
    for (const WindowDescriptor& window : m_windows) {
        if (taken.size() >= count)
            return taken;
        if (applications.contains(window.processIdentifier))
            continue;
        applications.append(window.processIdentifier);
        taken.append(window.id);
    }
    for (const WindowDescriptor& window : m_windows) {
        if (taken.size() >= count)
            break;
        if (!taken.contains(window.id))
            taken.append(window.id);
    }
    return taken;
}

void AppModel::toggleSelection(const QUuid& id) {
    m_chosenWhileRefreshing = m_chosenWhileRefreshing || m_isRefreshing;
    QList<QUuid> ids = m_selectedWindowIDs;
    if (ids.removeOne(id))
        return setSelectedWindowIDs(std::move(ids));
    // A full selection gives up its latest window: with A and B in two columns, choosing C leaves
    // A and C.
    if (!ids.isEmpty() && ids.size() >= requiredWindowCount(m_values.selectedLayout))
        ids.removeLast();
    ids.append(id);
    setSelectedWindowIDs(std::move(ids));
}

void AppModel::checkWindowControlAgain() {
    const bool available = m_services.windowControl.checkAvailability();
    setPermissionGranted(available);
    if (available)
        return refreshWindows();
    setStatus(tr("Window control is still unavailable. Open %1's help, then check again.")
                  .arg(m_applicationDisplayName),
              true);
}

// m_permissionGranted still holds the result of the last check here, so it is read before the
// refresh updates it.
void AppModel::windowControlAvailabilityChanged() {
    // Window control that comes while it was missing is worth a sentence.
    m_announceAvailability = m_announceAvailability || !m_permissionGranted;
    refreshWindows();
}

} // namespace quadrel
