#pragma once

#include "platform/Screens.h"
#include "platform/WindowSystem.h"

#include <QHash>
#include <QList>
#include <QSizeF>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace quadrel::test {

/// The requests a fake window can be scripted to fail.
enum class FakeCall {
    readPlacement,
    place,
    restoreState,
    activate,
    raise,
    iconify,
    deiconify,
};

/// A scripted failure: what to give, and how many more times (-1: always).
struct FakeFailure {
    WindowFailure failure = WindowFailure::refused;
    int remaining = -1;
};

/// One window of the fake desktop. Tests set its fields before the code under
/// test runs; while it runs, the desktop changes them under its lock.
struct FakeWindow {
    WindowId token = 0;
    std::int32_t processIdentifier = 0;
    QString title;
    Rect frame{100, 100, 800, 600};
    WindowKind kind = WindowKind::normal;
    bool skipsTaskbar = false;
    bool minimized = false;
    bool onCurrentWorkspace = true;
    bool canMove = true;
    bool canResize = true;
    WindowState state;

    // How it takes new frames.
    std::optional<QSizeF> minimumSize;
    std::optional<QSizeF> maximumSize;
    /// Resize steps (0: any size), counted from baseSize.
    QSizeF sizeIncrement{0, 0};
    QSizeF baseSize{0, 0};
    /// Whether reads of the desktop tell of the constraints above.
    bool reportsConstraints = true;
    /// Placements succeed but the window stays where it is.
    bool refusesMove = false;
    /// Placements whose wait ends before the window stands at its new frame.
    int placementsBeforeTaking = 0;
    /// Closes after this many placements (-1: never).
    int closesAfterPlacements = -1;
    /// Every request takes this long (beyond its timeout: timedOut).
    std::chrono::milliseconds responseDelay{0};
    bool closed = false;
    std::map<FakeCall, FakeFailure> failures;

    // What happened to it.
    QList<FakeCall> calls;
    /// The wait of every placement.
    QList<std::chrono::milliseconds> waits;
    QList<WindowState> restoredStates;

    /// Makes `call` fail with `failure`, `times` times (-1: from now on).
    void fail(FakeCall call, WindowFailure failure, int times = -1) {
        failures[call] = {failure, times};
    }
    int count(FakeCall call) const { return static_cast<int>(calls.count(call)); }
    SizeConstraints constraints() const;
};

/// One application of the fake desktop: the windows of one process.
struct FakeApplication {
    std::int32_t processIdentifier = 0;
    QString localizedName;
    QString applicationId;
    SharedApplicationIcon icon;
    bool acceptsHide = true;
    bool acceptsUnhide = true;
    bool acceptsActivate = true;
    /// How long after an activation request its window reports itself active.
    std::chrono::milliseconds activationDelay{0};
    /// Its windows, frontmost first.
    QList<WindowId> windowTokens;

    int hideRequests = 0;
    int unhideRequests = 0;
};

/// The monitors of the fake desktop.
class FakeScreens : public Screens {
    Q_OBJECT

public:
    QList<ScreenGeometry> list{{{0, 0, 1920, 1080}, {0, 32, 1920, 1048}}};
    QList<ScreenGeometry> screens() const override { return list; }
};

/// An in-memory desktop: applications, their windows and screens, with
/// windows that can refuse, lag, snap to steps, close midway or answer
/// slowly. Time is virtual: waits advance it without blocking, so a test of
/// 12 attempts runs at once. Thread-safe.
class FakeDesktop : public WindowSystem {
    Q_OBJECT

public:
    FakeDesktop();
    ~FakeDesktop() override;

    // Setting up.
    FakeApplication& addApplication(std::int32_t processIdentifier, const QString& name,
                                    const QString& applicationId = {});
    /// A window of the application, behind the ones added before.
    FakeWindow& addWindow(std::int32_t processIdentifier, const QString& title, Rect frame);
    FakeApplication& application(std::int32_t processIdentifier);
    bool hasApplication(std::int32_t processIdentifier) const;
    FakeWindow& window(WindowId token);
    /// Makes the application's first window active and sends the activation notice.
    void activateApplication(std::int32_t processIdentifier);
    void closeWindow(WindowId token);
    /// The window closes and a new window of another application gets its
    /// identifier, as X hands out the ids of a client that quit again.
    FakeWindow& reuseWindowId(WindowId token, std::int32_t processIdentifier, const QString& title);
    /// Ends the process: all its windows close.
    void quit(std::int32_t processIdentifier);
    /// Minimizes (or restores) every window of the application, as the user might.
    void setHidden(std::int32_t processIdentifier, bool hidden);
    /// All its windows are minimized.
    bool isHidden(std::int32_t processIdentifier) const;

    FakeScreens screens;
    bool available = true;
    /// Reads of the whole desktop fail with this.
    std::optional<WindowFailure> desktopReadFailure;
    int availabilityChecks = 0;
    int desktopReads = 0;
    /// Calls of iconify() and deiconify().
    int minimizeCalls = 0;
    std::optional<WindowId> activeWindow;
    /// Runs, on the reading thread, before every read of the desktop or of a
    /// window: a test can hold a request there.
    std::function<void()> beforeReading;

    /// Virtual time since the desktop was made.
    std::chrono::milliseconds now() const;

    // WindowSystem
    bool isAvailable() const override { return available; }
    bool checkAvailability() override;
    WindowResult<DesktopState> readDesktop(std::chrono::milliseconds timeout) override;
    WindowResult<std::optional<WindowActivation>>
    readActiveWindow(std::chrono::milliseconds timeout) override;
    WindowResult<WindowPlacement> readPlacement(WindowId window,
                                                std::chrono::milliseconds timeout) override;
    using WindowSystem::place;
    /// The windows move at the same time: the batch takes as long as its
    /// slowest window, not the sum of them.
    QList<WindowResult<Rect>> place(const QList<FramePlacement>& placements,
                                    std::chrono::milliseconds wait) override;
    WindowOutcome restoreState(WindowId window, WindowState state) override;
    WindowOutcome activate(WindowId window, std::chrono::milliseconds wait) override;
    QList<WindowOutcome> raise(const QList<WindowId>& windows) override;
    QList<WindowOutcome> iconify(const QList<WindowId>& windows) override;
    QList<WindowOutcome> deiconify(const QList<WindowId>& windows) override;

    /// The windows raised, in the order they were raised.
    QList<WindowId> raiseOrder;
    /// The windows activation was asked for, in order.
    QList<WindowId> activations;
    /// The windows of every placement request, in order.
    QList<QList<WindowId>> placementBatches;

private:
    /// The failure a request gives before doing anything: a scripted failure,
    /// a closed window, or a slow answer. Called with the lock held.
    WindowOutcome gate(FakeWindow* window, FakeCall call, std::chrono::milliseconds timeout);
    FakeWindow* liveWindow(WindowId token);
    /// Places one window; advances the virtual time by the time it takes.
    WindowResult<Rect> placeOne(WindowId token, const Rect& frame, std::chrono::milliseconds wait);
    WindowInfo describe(const FakeWindow& window) const;
    QList<WindowOutcome> changeMinimized(const QList<WindowId>& windows, bool minimized);

    mutable std::recursive_mutex m_lock;
    std::map<std::int32_t, std::unique_ptr<FakeApplication>> m_applications;
    std::map<WindowId, std::unique_ptr<FakeWindow>> m_windows;
    /// Every window, topmost first.
    QList<WindowId> m_stacking;
    std::chrono::milliseconds m_now{0};
    WindowId m_nextToken = 0x1000;
};

} // namespace quadrel::test
