#pragma once

#include "platform/ActivationNotices.h"
#include "platform/WindowSystem.h"
#include "platform/gnome/GnomeShellBus.h"
#include "platform/gnome/GnomeShellReadings.h"
#include "platform/x11/DesktopEntryIndex.h"
#include "platform/x11/SizeHints.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QTimer>

#include <atomic>
#include <functional>
#include <future>

namespace quadrel {

/// Window control under GNOME Shell, through Quadrel's own Shell extension
/// on the session bus. Windows are named by the Shell's window ids. Placing
/// is asynchronous there: a placed frame counts once it has reached the frame
/// the window can take and held still for a moment.
class GnomeWindowSystem : public WindowSystem {
    Q_OBJECT

public:
    /// WM_NORMAL_HINTS of an X client's window, read through XWayland; none
    /// when it cannot be read.
    using SizeHintsOfXWindow = std::function<std::optional<SizeHints>(std::uint32_t)>;

    /// Follows the extension's name on `bus` and, when `watched`, its notices.
    GnomeWindowSystem(QDBusConnection bus, bool watched, SizeHintsOfXWindow sizeHints,
                      std::shared_future<DesktopEntryIndex> entries, QObject* parent = nullptr);

    /// The sentence that says how to turn the extension on.
    static QString extensionMissingSentence();

    bool isAvailable() const override;
    bool checkAvailability() override;
    /// While the extension is not on the bus: how to turn it on.
    QString unavailableReason() const override;

    WindowResult<DesktopState> readDesktop(std::chrono::milliseconds timeout) override;
    WindowResult<std::optional<WindowActivation>>
    readActiveWindow(std::chrono::milliseconds timeout) override;
    WindowResult<WindowPlacement> readPlacement(WindowId window,
                                                std::chrono::milliseconds timeout) override;
    using WindowSystem::place;
    QList<WindowResult<Rect>> place(const QList<FramePlacement>& placements,
                                    std::chrono::milliseconds wait) override;
    WindowOutcome restoreState(WindowId window, WindowState state) override;
    WindowOutcome activate(WindowId window, std::chrono::milliseconds wait) override;
    QList<WindowOutcome> raise(const QList<WindowId>& windows) override;
    QList<WindowOutcome> iconify(const QList<WindowId>& windows) override;
    QList<WindowOutcome> deiconify(const QList<WindowId>& windows) override;

    /// Asks for a frame, or for the focus, and returns without waiting for
    /// the window to follow (Quadrel's own windows, from the GUI thread).
    WindowOutcome requestFrame(WindowId window, const Rect& frame);
    WindowOutcome requestActivation(WindowId window);
    /// Keeps one of Quadrel's own windows above the others and on every
    /// workspace (the extension does it for the caller's windows only).
    WindowOutcome requestKeptAbove(WindowId window);

    /// The windows as one ListWindows gives them (for tests and --diagnose).
    WindowResult<GnomeWindowList> readWindows(std::chrono::milliseconds timeout) const;
    /// GetVersion's interface version and Shell version.
    WindowResult<std::pair<uint, QString>> readVersion(std::chrono::milliseconds timeout) const;

private slots:
    void focusMoved(qulonglong window);
    void windowClosed(qulonglong window);

private:
    static constexpr std::chrono::milliseconds requestTimeout{500};
    /// How long a placed frame must hold still to count as reached, and how
    /// often it is read meanwhile.
    static constexpr std::chrono::milliseconds frameSettling{150};
    static constexpr std::chrono::milliseconds settlingStep{15};

    WindowResult<GnomeWindow> readWindow(WindowId window, GnomeShellBus::Deadline deadline) const;
    WindowOutcome request(const QString& method, WindowId window,
                          GnomeShellBus::Deadline deadline) const;
    SizeConstraints constraintsOf(const GnomeWindow& window) const;
    WindowInfo describe(const GnomeWindow& window) const;
    void setPresent(bool present);
    /// The activations of these windows, each read by its id.
    QList<std::optional<WindowActivation>> readActivations(const QList<WindowId>& windows) const;
    void noticeClosed();

    QDBusConnection m_bus;
    SizeHintsOfXWindow m_sizeHints;
    std::shared_future<DesktopEntryIndex> m_entries;
    std::atomic<bool> m_present{false};

    // Main thread only.
    QDBusServiceWatcher m_watcher;
    QTimer m_closeNotices;
    QList<WindowId> m_closed;
    /// Last: it ends first, and its reads use everything above.
    ActivationNotices m_activations;
};

} // namespace quadrel
