// Window discovery: the reading half of WindowClient.
#include "window_control/WindowClient.h"

#include "window_control/BackgroundWork.h"
#include "window_control/DesktopScan.h"
#include "window_control/ScreenSnapshot.h"
#include "window_control/WindowOrder.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>

#include <chrono>

namespace quadrel {

namespace {

Q_LOGGING_CATEGORY(performanceLog, QUADREL_APP_ID ".performance")

SharedApplicationIcon fallbackIcon() {
    // Names a theme icon rather than loading an image. Discovery creates it at most once per run
    // of the method and shares it between the windows that lack an icon.
    auto icon = std::make_shared<ApplicationIcon>();
    icon->themeIconName = QStringLiteral("application-x-executable");
    return icon;
}

} // namespace

QCoro::Task<QList<WindowDescriptor>>
WindowClient::discoverWindows(QList<std::int32_t> recentProcessIdentifiers) {
    // Forgetting the identifiers too means that windows listed after control returns get new ids,
    // and ids handed out before are refused.
    if (!m_windows.isAvailable()) {
        m_records.clear();
        m_stableIdentifiers.clear();
        co_return {};
    }
    const auto start = std::chrono::steady_clock::now();

    // Maps each process to its first position in the list; later duplicates are ignored. For [7,
    // 3, 7] the result is 7 → 0 and 3 → 1.
    QHash<std::int32_t, int> recency;
    for (int i = 0; i < recentProcessIdentifiers.size(); ++i)
        if (!recency.contains(recentProcessIdentifiers[i]))
            recency.insert(recentProcessIdentifiers[i], i);

    QFuture<WindowResult<DesktopState>> read = runInPool(
        m_pool, [windows = &m_windows] { return windows->readDesktop(discoveryTimeout); });
    // The client may end (Quadrel closing) while the read is out.
    const QPointer<QObject> alive(&m_connections);
    const WindowResult<DesktopState> desktop = co_await read;
    if (!alive)
        co_return {};
    // A desktop that could not be read offers nothing this time; what was
    // listed before keeps its identifier for the next discovery.
    if (!desktop || !m_windows.isAvailable())
        co_return {};
    const QList<ScreenSnapshot> screens = captureScreens(m_screens);

    const DesktopScan scan = scanDesktop(desktop.value(), screens, m_ownProcess, recency);
    SharedApplicationIcon fallback;
    QHash<WindowKey, QUuid> identifiers;
    QHash<QUuid, WindowRecord> records;
    QList<WindowDescriptor> result;
    for (const DiscoveredWindow& window : scan.windows) {
        // The first window with a key wins; a second would overwrite the id just stored and leave
        // two entries for one window.
        if (identifiers.contains(window.key))
            continue;
        // Looks in the previous discovery's map, which is how a window keeps its id from one
        // discovery to the next.
        auto known = m_stableIdentifiers.constFind(window.key);
        const QUuid id = known != m_stableIdentifiers.constEnd() ? *known : QUuid::createUuid();
        SharedApplicationIcon icon = window.icon;
        if (!icon) {
            if (!fallback)
                fallback = fallbackIcon();
            icon = fallback;
        }
        WindowDescriptor descriptor{id,
                                    window.processIdentifier,
                                    window.applicationName,
                                    window.applicationId,
                                    window.title,
                                    icon,
                                    window.frame,
                                    window.isFocused};
        identifiers.insert(window.key, id);
        // Copies the descriptor, so it has to come before the move into result.
        records.insert(id, {descriptor, window.key.window, window.owner});
        result.append(std::move(descriptor));
    }
    // Replacing the maps whole drops windows this scan did not find. One that is missing once and
    // then returns gets a new id.
    m_stableIdentifiers = std::move(identifiers);
    m_records = std::move(records);

    // Orders only the returned list; the maps are looked up by key.
    sortWindowsForDisplay(result, recency);

    // Whole milliseconds, rounded down: 12,900,000 ns is logged as 12.
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count() /
                         1'000'000;
    qCDebug(performanceLog, "Window discovery took %llu ms; scanned %lld apps; found %lld windows",
            static_cast<unsigned long long>(elapsed), static_cast<long long>(scan.applicationCount),
            static_cast<long long>(result.size()));
    co_return result;
}

} // namespace quadrel
