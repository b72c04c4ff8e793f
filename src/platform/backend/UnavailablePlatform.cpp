// A desktop with nothing to control: what Quadrel runs on when no backend fits
// the session or the chosen one did not open.
#include "platform/backend/DesktopBackends.h"

namespace quadrel {

namespace {

// Window requests fail at once with `unavailable`, whatever timeout they are given, so a caller
// goes down its ordinary failure path instead of checking for a missing window system.
class NoWindowSystem : public WindowSystem {
public:
    explicit NoWindowSystem(QString reason)
        : m_reason(std::move(reason)) {}
    QString unavailableReason() const override { return m_reason; }
    bool isAvailable() const override { return false; }
    bool checkAvailability() override { return false; }
    WindowResult<DesktopState> readDesktop(std::chrono::milliseconds) override {
        return WindowFailure::unavailable;
    }
    WindowResult<std::optional<WindowActivation>>
    readActiveWindow(std::chrono::milliseconds) override {
        return WindowFailure::unavailable;
    }
    WindowResult<WindowPlacement> readPlacement(WindowId, std::chrono::milliseconds) override {
        return WindowFailure::unavailable;
    }
    using WindowSystem::place;
    // The batch calls give one result per input, so results can still be paired with inputs by
    // index: three placements give three failures, and an empty list gives an empty list. The
    // using-declaration above keeps the base's other `place` overloads visible, which this
    // override would otherwise hide.
    QList<WindowResult<Rect>> place(const QList<FramePlacement>& placements,
                                    std::chrono::milliseconds) override {
        return QList<WindowResult<Rect>>(placements.size(), WindowFailure::unavailable);
    }
    WindowOutcome restoreState(WindowId, WindowState) override {
        return WindowFailure::unavailable;
    }
    WindowOutcome activate(WindowId, std::chrono::milliseconds) override {
        return WindowFailure::unavailable;
    }
    QList<WindowOutcome> raise(const QList<WindowId>& windows) override {
        return QList<WindowOutcome>(windows.size(), WindowFailure::unavailable);
    }
    QList<WindowOutcome> iconify(const QList<WindowId>& windows) override {
        return QList<WindowOutcome>(windows.size(), WindowFailure::unavailable);
    }
    QList<WindowOutcome> deiconify(const QList<WindowId>& windows) override {
        return QList<WindowOutcome>(windows.size(), WindowFailure::unavailable);
    }

private:
    QString m_reason;
};

class NoScreens : public Screens {
public:
    // With no screens to report the list is empty, so callers cannot count on a first or primary
    // one.
    QList<ScreenGeometry> screens() const override { return {}; }
};

class UnavailablePlatform : public DesktopPlatform {
public:
    // Members are initialised in the order they are declared, so `m_reason` takes its copy before
    // `m_windows` moves the string away. Declaring `m_windows` first would leave `describe` with
    // moved-from text.
    explicit UnavailablePlatform(QString reason)
        : m_reason(reason)
        , m_windows(std::move(reason)) {}
    QString backend() const override { return QStringLiteral("none"); }
    WindowSystem& windowSystem() override { return m_windows; }
    Screens& screens() override { return m_screens; }
    // There are no lines to show, only the reason, in the same words as `unavailableReason` gives.
    Description describe() override { return {{}, m_reason}; }

private:
    QString m_reason;
    NoWindowSystem m_windows;
    NoScreens m_screens;
};

} // namespace

std::unique_ptr<DesktopPlatform> unavailablePlatform(const QString& reason) {
    return std::make_unique<UnavailablePlatform>(reason);
}

} // namespace quadrel
