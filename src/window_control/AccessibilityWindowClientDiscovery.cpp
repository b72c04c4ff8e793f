// Window discovery: the reading half of AccessibilityWindowClient.
#include "window_control/AccessibilityWindowClient.h"

#include "window_control/BackgroundWork.h"
#include "window_control/ScreenSnapshot.h"
#include "window_control/WindowOrder.h"
#include "window_control/WindowScanner.h"

#include <QCoroFuture>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <limits>

namespace quadrel {

namespace {

Q_LOGGING_CATEGORY(performanceLog, QUADREL_APP_ID ".performance")

/// Names come from other applications: keep what we hold of them bounded.
constexpr qsizetype maximumNameLength = 256;

// The list holds plain values that are copied into the scan jobs, in scan order. The map keeps the
// application objects by process identifier, so that icons can be fetched after the scans.
struct Candidates {
    QList<ApplicationCandidate> list;
    QHash<std::int32_t, RunningApplication> applications;
};

/// The ordinary running applications other than this program, most recent first.
Candidates candidateApplications(const ApplicationWorkspace& workspace,
                                 const QHash<std::int32_t, int>& recency) {
    struct Entry {
        int rank;
        QString sortName;
        ApplicationCandidate candidate;
    };
    std::vector<Entry> entries;
    Candidates result;
    const std::int32_t ownProcess = workspace.currentProcessIdentifier();
    for (const RunningApplication& application : workspace.runningApplications()) {
        // The null test has to come first, since the other conditions dereference the application.
        if (!application || application->isTerminated() ||
            application->processIdentifier() == ownProcess ||
            application->activationPolicy() != ActivationPolicy::regular)
            continue;
        const std::int32_t pid = application->processIdentifier();
        QString name = application->localizedName().value_or(QString()).left(maximumNameLength);
        std::optional<QString> bundleIdentifier = application->bundleIdentifier();
        if (bundleIdentifier)
            bundleIdentifier->truncate(maximumNameLength);
        entries.push_back({recency.value(pid, std::numeric_limits<int>::max()),
                           name,
                           {pid, name.isEmpty() ? QStringLiteral("Application") : name,
                            std::move(bundleIdentifier)}});
        result.applications.insert(pid, application);
    }
    // Rank decides first, then name; applications equal in both keep the order in which the
    // workspace listed them.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.sortName < b.sortName;
    });
    for (Entry& entry : entries)
        result.list.append(std::move(entry.candidate));
    return result;
}

SharedApplicationIcon fallbackIcon() {
    auto icon = std::make_shared<ApplicationIcon>();
    icon->themeIconName = QStringLiteral("application-x-executable");
    return icon;
}

} // namespace

// Prepares candidates and screens, scans every candidate on the pool, then merges the results into
// fresh records. Window ids are the contract with the caller: the arrange methods accept only ids
// that the latest stored discovery handed out.
QCoro::Task<QList<WindowDescriptor>>
AccessibilityWindowClient::discoverWindows(QList<std::int32_t> recentProcessIdentifiers) {
    if (!m_accessibility.isProcessTrusted()) {
        // Without access the old ids are forgotten too, so windows found after access returns get
        // new ones.
        m_records.clear();
        m_stableIdentifiers.clear();
        co_return {};
    }
    const auto start = std::chrono::steady_clock::now();

    QHash<std::int32_t, int> recency;
    // Only the first position of a repeated process counts: 40, 12, 40 gives rank 0 to 40 and rank
    // 1 to 12.
    for (int i = 0; i < recentProcessIdentifiers.size(); ++i)
        if (!recency.contains(recentProcessIdentifiers[i]))
            recency.insert(recentProcessIdentifiers[i], i);
    const Candidates candidates = candidateApplications(m_workspace, recency);
    const QList<ScreenSnapshot> screens = captureScreens(m_screens);

    // Every scan is queued before the first one is awaited, which lets them overlap. Each job
    // copies the scanner, candidate and screens, so it does not depend on this coroutine's
    // variables.
    QList<QFuture<QList<DiscoveredWindow>>> scans;
    const WindowScanner scanner(m_accessibility);
    for (const ApplicationCandidate& candidate : candidates.list)
        scans.append(runInPool(m_pool, [scanner, candidate, screens] {
            return scanner.scanApplication(candidate, screens);
        }));
    // Awaited in candidate order, so the merged list does not depend on which scan finishes first.
    QList<DiscoveredWindow> discovered;
    for (QFuture<QList<DiscoveredWindow>>& scan : scans)
        discovered += co_await scan;

    // Access may have been withdrawn while the scans ran, so it is checked again before their
    // results replace anything.
    if (!m_accessibility.isProcessTrusted())
        co_return {};

    // Each process is asked for its icon once, and all its windows share the result. The lookup
    // relies on every discovered window carrying the process identifier of a candidate, since the
    // application is dereferenced directly.
    QHash<std::int32_t, SharedApplicationIcon> icons;
    SharedApplicationIcon fallback;
    for (const DiscoveredWindow& window : std::as_const(discovered)) {
        if (icons.contains(window.processIdentifier))
            continue;
        SharedApplicationIcon icon =
            candidates.applications.value(window.processIdentifier)->icon();
        if (!icon) {
            if (!fallback)
                fallback = fallbackIcon();
            icon = fallback;
        }
        icons.insert(window.processIdentifier, icon);
    }

    // Built from this scan alone and swapped in at the end. A window seen before keeps its id
    // through its key; a key absent from one stored discovery is dropped, and would get a new id
    // if it came back.
    QHash<WindowKey, QUuid> identifiers;
    QHash<QUuid, WindowRecord> records;
    QList<WindowDescriptor> result;
    for (DiscoveredWindow& window : discovered) {
        // One window seen twice (an application listing it twice) is listed once.
        if (identifiers.contains(window.key))
            continue;
        auto known = m_stableIdentifiers.constFind(window.key);
        const QUuid id = known != m_stableIdentifiers.constEnd() ? *known : QUuid::createUuid();
        WindowDescriptor descriptor{id,
                                    window.processIdentifier,
                                    window.applicationName,
                                    window.bundleIdentifier,
                                    window.title,
                                    icons.value(window.processIdentifier),
                                    window.frame,
                                    window.isFocused};
        identifiers.insert(window.key, id);
        // The record takes its copy first, because the next line moves the descriptor into the
        // result.
        records.insert(id, {descriptor, window.element});
        result.append(std::move(descriptor));
    }
    m_stableIdentifiers = std::move(identifiers);
    m_records = std::move(records);

    // Sorting affects only the returned list; the records are looked up by id and have no order.
    sortWindowsForDisplay(result, recency);

    // Whole milliseconds, rounded down: 1,999,999 ns is logged as 1.
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count() /
                         1'000'000;
    qCDebug(performanceLog, "Window discovery took %llu ms; scanned %lld apps; found %lld windows",
            static_cast<unsigned long long>(elapsed),
            static_cast<long long>(candidates.list.size()), static_cast<long long>(result.size()));
    co_return result;
}

} // namespace quadrel
