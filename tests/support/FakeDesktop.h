#pragma once

#include "platform/Accessibility.h"
#include "platform/ApplicationWorkspace.h"
#include "platform/ScreenProviding.h"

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

/// The accessibility calls a fake window or application can be scripted to fail.
enum class FakeCall {
    windows,
    focusedWindow,
    role,
    subrole,
    title,
    minimized,
    position,
    size,
    positionSettable,
    sizeSettable,
    setSize,
    setPosition,
    setFocused,
    raise,
    processIdentifier,
};

/// A scripted failure: the code to give, and how many more times (-1: always).
struct FakeFailure {
    AccessibilityErrorCode code = AccessibilityError::failure;
    int remaining = -1;
};

/// One window of the fake desktop. Tests set its fields before the code under
/// test runs; while it runs, the desktop changes them under its lock.
struct FakeWindow {
    std::uint64_t token = 0;
    std::int32_t processIdentifier = 0;
    QString title;
    Rect frame{100, 100, 800, 600};
    QString role = QStringLiteral("AXWindow");
    /// None: the subrole cannot be read.
    std::optional<QString> subrole = QStringLiteral("AXStandardWindow");
    bool minimized = false;
    bool positionSettable = true;
    bool sizeSettable = true;

    // How it takes new frames.
    std::optional<QSizeF> minimumSize;
    std::optional<QSizeF> maximumSize;
    /// Resize steps (0: any size), counted from baseSize.
    QSizeF sizeIncrement{0, 0};
    QSizeF baseSize{0, 0};
    /// Whether achievableFrame tells of the constraints above.
    bool reportsConstraints = true;
    /// Position writes succeed but the window stays where it is.
    bool refusesMove = false;
    /// Verification polls that still see the old frame after a write.
    int pollsBeforeTaking = 0;
    /// Closes after this many successful writes (-1: never).
    int closesAfterWrites = -1;
    /// Every call takes this long (beyond the element's timeout: cannotComplete).
    std::chrono::milliseconds responseDelay{0};
    bool closed = false;
    std::map<FakeCall, FakeFailure> failures;

    // What happened to it.
    QList<FakeCall> calls;
    QList<std::chrono::milliseconds> waits;
    std::optional<Rect> pendingFrame;
    int pendingPolls = 0;

    /// Makes `call` give `code`, `times` times (-1: from now on).
    void fail(FakeCall call, AccessibilityErrorCode code, int times = -1) {
        failures[call] = {code, times};
    }
    int count(FakeCall call) const { return static_cast<int>(calls.count(call)); }
};

/// One application of the fake desktop.
struct FakeApplication {
    std::int32_t processIdentifier = 0;
    std::optional<QString> localizedName;
    std::optional<QString> bundleIdentifier;
    SharedApplicationIcon icon;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool terminated = false;
    bool hidden = false;
    bool acceptsHide = true;
    bool acceptsUnhide = true;
    bool acceptsActivate = true;
    /// How long after an accepted activate() it reports itself active.
    std::chrono::milliseconds activationDelay{0};
    /// Every call on its application element takes this long.
    std::chrono::milliseconds responseDelay{0};
    std::map<FakeCall, FakeFailure> failures;
    /// Its windows, frontmost first.
    QList<std::uint64_t> windowTokens;
    std::optional<std::uint64_t> focusedWindow;

    int hideRequests = 0;
    int unhideRequests = 0;
    int activateRequests = 0;
    std::optional<std::chrono::milliseconds> activeFrom;

    void fail(FakeCall call, AccessibilityErrorCode code, int times = -1) {
        failures[call] = {code, times};
    }
};

/// An in-memory desktop: applications, their windows and screens, with
/// windows that can refuse, lag, snap to steps, close midway or answer
/// slowly. Time is virtual: waits and sleeps advance it without blocking, so
/// a test of 12 attempts of 4 polls runs at once. Thread-safe.
class FakeDesktop : public ApplicationWorkspace, public Accessibility, public ScreenProviding {
    Q_OBJECT

public:
    FakeDesktop();
    ~FakeDesktop() override;

    // Setting up.
    FakeApplication& addApplication(std::int32_t processIdentifier, const QString& name,
                                    std::optional<QString> bundleIdentifier = std::nullopt);
    /// A window of the application, behind the ones added before.
    FakeWindow& addWindow(std::int32_t processIdentifier, const QString& title, Rect frame);
    FakeApplication& application(std::int32_t processIdentifier);
    FakeWindow& window(std::uint64_t token);
    /// Makes the application frontmost and sends the activation notice.
    void activateApplication(std::int32_t processIdentifier);
    void closeWindow(std::uint64_t token);

    QList<ScreenGeometry> screenList{{{0, 0, 1920, 1080}, {0, 32, 1920, 1048}}};
    bool trusted = true;
    std::int32_t ownProcessIdentifier = 1;
    int trustRequests = 0;
    int helpPagesOpened = 0;

    /// Virtual time since the desktop was made.
    std::chrono::milliseconds now() const;
    /// A blocking sleep in virtual time, for the code under test.
    std::function<void(std::chrono::milliseconds)> sleeper();

    // ApplicationWorkspace
    QList<RunningApplication> runningApplications() const override;
    RunningApplication runningApplication(std::int32_t processIdentifier) const override;
    RunningApplication frontmostApplication() const override;
    std::int32_t currentProcessIdentifier() const override { return ownProcessIdentifier; }
    void openWindowControlHelp() override { ++helpPagesOpened; }

    // ScreenProviding
    QList<ScreenGeometry> screens() const override { return screenList; }

    // Accessibility
    bool isProcessTrusted() const override { return trusted; }
    bool requestTrust() override;
    AccessibilityElementRef applicationElement(std::int32_t processIdentifier) override;
    AccessibilityErrorCode setMessagingTimeout(const AccessibilityElementRef& element,
                                               std::chrono::milliseconds timeout) override;
    AccessibilityResult<QList<AccessibilityElementRef>>
    windows(const AccessibilityElementRef& application) override;
    AccessibilityResult<AccessibilityElementRef>
    focusedWindow(const AccessibilityElementRef& application) override;
    AccessibilityResult<QString> role(const AccessibilityElementRef& element) override;
    AccessibilityResult<QString> subrole(const AccessibilityElementRef& element) override;
    AccessibilityResult<QString> title(const AccessibilityElementRef& element) override;
    AccessibilityResult<bool> isMinimized(const AccessibilityElementRef& element) override;
    AccessibilityResult<QPointF> position(const AccessibilityElementRef& element) override;
    AccessibilityResult<QSizeF> size(const AccessibilityElementRef& element) override;
    AccessibilityResult<bool> isPositionSettable(const AccessibilityElementRef& element) override;
    AccessibilityResult<bool> isSizeSettable(const AccessibilityElementRef& element) override;
    AccessibilityErrorCode setSize(const AccessibilityElementRef& element, QSizeF size) override;
    AccessibilityErrorCode setPosition(const AccessibilityElementRef& element,
                                       QPointF position) override;
    AccessibilityErrorCode setFocused(const AccessibilityElementRef& element,
                                      bool focused) override;
    AccessibilityErrorCode raise(const AccessibilityElementRef& element) override;
    AccessibilityResult<std::int32_t>
    processIdentifier(const AccessibilityElementRef& element) override;
    bool elementsEqual(const AccessibilityElementRef& a,
                       const AccessibilityElementRef& b) const override;
    std::size_t elementHash(const AccessibilityElementRef& element) const override;
    Rect achievableFrame(const AccessibilityElementRef& window, const Rect& requested) override;
    void waitForFrameChange(const AccessibilityElementRef& window,
                            std::chrono::milliseconds limit) override;

    /// Tokens of the windows raised, in the order they were raised.
    QList<std::uint64_t> raiseOrder;

private:
    class RunningFakeApplication;
    friend class RunningFakeApplication;

    /// The code a call gives before doing anything: a scripted failure, a
    /// closed window, or a slow answer. Called with the lock held.
    AccessibilityErrorCode gate(FakeWindow* window, FakeCall call,
                                const AccessibilityElementRef& element);
    AccessibilityErrorCode gate(FakeApplication* application, FakeCall call,
                                const AccessibilityElementRef& element);
    FakeWindow* liveWindow(const AccessibilityElementRef& element);
    FakeApplication* liveApplication(const AccessibilityElementRef& element);
    QSizeF constrainedSize(const FakeWindow& window, QSizeF requested) const;
    void takeFrame(FakeWindow& window, const Rect& frame);
    void countWrite(FakeWindow& window);
    bool isActive(std::int32_t processIdentifier) const;

    mutable std::recursive_mutex m_lock;
    std::map<std::int32_t, std::unique_ptr<FakeApplication>> m_applications;
    std::map<std::uint64_t, std::unique_ptr<FakeWindow>> m_windows;
    QHash<std::int32_t, RunningApplication> m_runningApplications;
    std::optional<std::int32_t> m_activeProcess;
    std::chrono::milliseconds m_now{0};
    std::uint64_t m_nextToken = 0x1000;
};

} // namespace quadrel::test
