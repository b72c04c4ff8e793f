/*
 * Simulates hiding and showing applications with plain sets of process identifiers, so no
 * operation ever suspends. Showing starts a new record, hiding adds to it, and restoring or
 * abandoning uses it up; a hide made before the show therefore drops out of what can be undone.
 * Scripted failure sentences are only reported and don't change what happens to the sets.
 */
#include "support/FakeVisibilityController.h"

namespace quadrel::test {

QCoro::Task<VisibilityChange>
FakeVisibilityController::showApplications(QSet<std::int32_t> processIdentifiers) {
    showCalls.append(processIdentifiers);
    shownForArrangement.clear();
    hiddenForArrangement.clear();
    for (std::int32_t pid : processIdentifiers) {
        // remove() is true only for an application that was hidden: showing 1 and 2 while only 2
        // is hidden records 2 and reports one change.
        if (hidden.remove(pid))
            shownForArrangement.insert(pid);
    }
    co_return VisibilityChange{static_cast<int>(shownForArrangement.size()), showFailures};
}

QCoro::Task<VisibilityChange>
FakeVisibilityController::hideOtherApplications(QSet<std::int32_t> keeping,
                                                QList<WindowDescriptor> windows, bool enabled) {
    QList<QUuid> ids;
    for (const WindowDescriptor& window : windows)
        ids.append(window.id);
    hideCalls.append({keeping, ids, enabled});
    if (!enabled)
        co_return VisibilityChange{};
    int changed = 0;
    for (const WindowDescriptor& window : windows) {
        const std::int32_t pid = window.processIdentifier;
        // Once its first window is handled, a pid is in hidden, so an application with three
        // windows counts as one change.
        if (keeping.contains(pid) || hidden.contains(pid))
            continue;
        hidden.insert(pid);
        hiddenForArrangement.insert(pid);
        ++changed;
    }
    co_return VisibilityChange{changed, hideFailures};
}

QCoro::Task<VisibilityChange> FakeVisibilityController::restoreVisibility() {
    ++restoreCalls;
    const int changed = static_cast<int>(hiddenForArrangement.size() + shownForArrangement.size());
    hidden.subtract(hiddenForArrangement);
    hidden.unite(shownForArrangement);
    hiddenForArrangement.clear();
    shownForArrangement.clear();
    co_return VisibilityChange{changed, restoreFailures};
}

QCoro::Task<VisibilityChange> FakeVisibilityController::abandonShownApplications() {
    ++abandonCalls;
    const int changed = static_cast<int>(shownForArrangement.size());
    // Unlike restoreVisibility(), this leaves the applications hidden for the arrangement hidden
    // and only forgets them.
    hidden.unite(shownForArrangement);
    shownForArrangement.clear();
    hiddenForArrangement.clear();
    co_return VisibilityChange{changed, abandonFailures};
}

bool FakeVisibilityController::hasChangesToRestore() const {
    return !shownForArrangement.isEmpty() || !hiddenForArrangement.isEmpty();
}

} // namespace quadrel::test
