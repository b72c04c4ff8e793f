/*
 * Turns one read of the desktop into an ordered list of windows that can be arranged. scanDesktop
 * groups the windows by process, drops applications without an ordinary window, sorts the rest,
 * and lists the windows that isEligibleWindow accepts. That test comes last, so a minimized window
 * is never listed but can still make its application ordinary or count as its focused window.
 */
#include "window_control/DesktopScan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quadrel {

namespace {

/// Names come from other applications: keep what we hold of them bounded.
constexpr qsizetype maximumNameLength = 256;

bool coversScreen(const Rect& frame, const QList<ScreenSnapshot>& screens) {
    for (const ScreenSnapshot& screen : screens) {
        const Rect& s = screen.frame;
        // Each of the four values has its own tolerance: a frame at 1, 0 of 1919 by 1078 covers a
        // 1920 by 1080 screen at 0, 0, but one 1050 high does not.
        if (std::abs(frame.x - s.x) <= 2 && std::abs(frame.y - s.y) <= 2 &&
            std::abs(frame.width - s.width) <= 2 && std::abs(frame.height - s.height) <= 2)
            return true;
    }
    return false;
}

// Holds pointers into the DesktopState given to scanDesktop, so it must not outlive that state.
struct Application {
    std::int32_t processIdentifier = 0;
    QString name;
    std::optional<QString> identifier;
    SharedApplicationIcon icon;
    bool isOrdinary = false;
    /// Its windows other than parts of the desktop, topmost first.
    QList<const WindowInfo*> windows;
};

} // namespace

bool isEligibleWindow(const WindowInfo& window, const QList<ScreenSnapshot>& screens) {
    // A window as large as a screen is the desktop's own, unless a tiling
    // layout made it so (one window alone on a workspace).
    return window.kind == WindowKind::normal && !window.isMinimized &&
           window.isOnCurrentWorkspace &&
           (window.state.tiled || !coversScreen(window.frame, screens)) && window.canMove &&
           window.canResize && !window.constraints.isFixed();
}

DesktopScan scanDesktop(const DesktopState& desktop, const QList<ScreenSnapshot>& screens,
                        std::int32_t ownProcess, const QHash<std::int32_t, int>& recency) {
    std::vector<Application> applications;
    // Maps a process to a position in the vector, not to a pointer, because push_back may move the
    // elements.
    QHash<std::int32_t, size_t> indexOf;
    for (const WindowInfo& window : desktop.windows) {
        if (window.kind == WindowKind::desktopPart || window.processIdentifier == 0 ||
            window.processIdentifier == ownProcess)
            continue;
        auto found = indexOf.constFind(window.processIdentifier);
        if (found == indexOf.cend()) {
            found = indexOf.insert(window.processIdentifier, applications.size());
            applications.push_back({window.processIdentifier, {}, {}, {}, false, {}});
        }
        Application& application = applications[*found];
        // Each missing detail comes from the first window that has it, so a topmost window without
        // a name or icon does not decide for the whole application.
        if (application.name.isEmpty())
            application.name = window.applicationName.left(maximumNameLength);
        if (!application.identifier && !window.applicationId.isEmpty())
            application.identifier = window.applicationId.left(maximumNameLength);
        if (!application.icon)
            application.icon = window.applicationIcon;
        application.isOrdinary =
            application.isOrdinary || (window.kind == WindowKind::normal && !window.skipsTaskbar);
        application.windows.append(&window);
    }
    // Done before counting, so applicationCount includes ordinary applications even if none of
    // their windows turns out eligible.
    std::erase_if(applications, [](const Application& a) { return !a.isOrdinary; });
    auto rank = [&](const Application& a) {
        // A lower rank comes first and an unranked application last: with B at 0 and A and C
        // unranked, the order is B, A, C.
        return recency.value(a.processIdentifier, std::numeric_limits<int>::max());
    };
    std::stable_sort(applications.begin(), applications.end(),
                     [&](const Application& a, const Application& b) {
                         if (rank(a) != rank(b))
                             return rank(a) < rank(b);
                         return a.name < b.name;
                     });

    DesktopScan scan;
    scan.applicationCount = qsizetype(applications.size());
    // The window list is never empty here, since an application is created only when its first
    // window is about to be appended.
    for (Application& application : applications) {
        // Its focused window: the active one when it is the application's, else its topmost.
        const WindowInfo* focused = application.windows.first();
        for (const WindowInfo* window : std::as_const(application.windows))
            if (desktop.activeWindow == window->id)
                focused = window;
        // Moves the focused window to the front and keeps the order of the others: w1, w2, w3 with
        // w3 focused becomes w3, w1, w2.
        std::stable_partition(application.windows.begin(), application.windows.end(),
                              [&](const WindowInfo* w) { return w == focused; });
        for (const WindowInfo* window : std::as_const(application.windows)) {
            // When the focused window itself is skipped here, none of the application's listed
            // windows is marked as focused.
            if (!isEligibleWindow(*window, screens))
                continue;
            scan.windows.append(
                {{application.processIdentifier, window->id},
                 application.processIdentifier,
                 application.name.isEmpty() ? QStringLiteral("Application") : application.name,
                 application.identifier,
                 application.icon,
                 window->title.left(maximumTitleLength),
                 window->frame,
                 window == focused,
                 WindowOwner::of(*window)});
        }
    }
    return scan;
}

} // namespace quadrel
