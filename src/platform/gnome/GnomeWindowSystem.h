#pragma once

#include "platform/ActivationNotices.h"
#include "platform/WindowSystem.h"
#include "platform/gnome/GnomeExtensions.h"
#include "platform/gnome/GnomeShellBus.h"
#include "platform/gnome/GnomeShellNotices.h"
#include "platform/gnome/GnomeShellReadings.h"
#include "platform/shared/DesktopEntryIndex.h"
#include "platform/x11/SizeHints.h"

#include <QDBusConnection>
#include <QTimer>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>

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

    /// Calls the extension on `bus`, which owned Quadrel's name at the start
    /// when `ownsCallerName`, and found the extension answering when
    /// `extensionAnswers`. With `notices`, availability and the active
    /// window follow what the bus tells; without, they are what was found.
    GnomeWindowSystem(QDBusConnection bus, GnomeShellNotices* notices, bool extensionAnswers,
                      bool ownsCallerName, SizeHintsOfXWindow sizeHints,
                      std::shared_future<DesktopEntryIndex> entries, QObject* parent = nullptr);

    /// The sentence that says how to turn the extension on in GNOME Shell
    /// `shellMajor` (0: a Shell of unknown version; both flavours are named).
    static QString extensionMissingSentence(int shellMajor);
    /// That sentence for the Shell here.
    QString extensionMissingSentence() const;
    /// The version the Shell here names itself by ("43.9"), which decides
    /// the flavour of the extension to turn on.
    void setShellVersion(const QString& version);
    /// The sentence that says another Quadrel has window control now.
    static QString callerNameTakenSentence();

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

    /// Asks the Shell to activate Quadrel's own window titled `title` as it
    /// shows it (or now, when it shows it already) and, when `floating`, to
    /// centre it on the monitor with the pointer and keep it above the other
    /// windows on every workspace. Not waited for: from the GUI thread.
    void showOwnWindow(const QString& title, bool floating);

    /// The windows as one ListWindows gives them (for tests and --diagnose).
    WindowResult<GnomeWindowList> readWindows(std::chrono::milliseconds timeout) const;
    /// How the last placing that waited for frames went, from its start:
    /// when every request was answered, when every frame had last come to
    /// its target, when it answered; and how often it read the frames.
    struct PlacingTimes {
        std::chrono::microseconds requested{0};
        std::chrono::microseconds reached{0};
        std::chrono::microseconds answered{0};
        int reads = 0;
    };
    PlacingTimes lastPlacing() const;

    /// GetVersion's interface version and Shell version.
    WindowResult<std::pair<uint, QString>> readVersion(std::chrono::milliseconds timeout) const;

private:
    void focusMoved(qulonglong window);
    void windowClosed(qulonglong window);
    /// Asks the extension whether it answers, and, when it does not, the
    /// Shell for its version; without waiting (main thread).
    void askWhetherPresent();
    void askShellVersion();

    static constexpr std::chrono::milliseconds requestTimeout{500};
    /// How long a placed frame must hold still to count as reached, and how
    /// often it is read until it has reached its target. The Shell moves a
    /// Wayland client's frame only with the commit that answers the size it
    /// was asked for (an older size it answers first is not the target, and
    /// what it asked before is dropped then), and sets an X client's frame
    /// itself: a frame at its target stays unless the client resizes itself,
    /// which the moment it must hold still is for.
    static constexpr std::chrono::milliseconds frameSettling{50};
    static constexpr std::chrono::milliseconds settlingStep{15};
    /// How long an activation waits for the focus before it asks again.
    static constexpr std::chrono::milliseconds activationAskedAgain{250};

    WindowResult<GnomeWindow> readWindow(WindowId window, GnomeShellBus::Deadline deadline) const;
    WindowOutcome request(const QString& method, WindowId window,
                          GnomeShellBus::Deadline deadline) const;
    SizeConstraints constraintsOf(const GnomeWindow& window) const;
    WindowInfo describe(const GnomeWindow& window) const;
    void setPresent(bool present);
    void setOwnsCallerName(bool owned);
    /// Tells of a change of availability, on the object's own thread.
    void availabilityMayHaveChanged(bool wasAvailable);
    /// The activations of these windows, each read by its id.
    QList<std::optional<WindowActivation>> readActivations(const QList<WindowId>& windows) const;
    void noticeClosed();

    QDBusConnection m_bus;
    SizeHintsOfXWindow m_sizeHints;
    mutable std::mutex m_placingLock;
    PlacingTimes m_lastPlacing;
    std::shared_future<DesktopEntryIndex> m_entries;
    std::atomic<bool> m_present{false};
    std::atomic<bool> m_ownsCallerName{false};
    /// The Shell's major version; 0 while not known.
    std::atomic<int> m_shellMajor{0};

    // Main thread only.
    QTimer m_closeNotices;
    QList<WindowId> m_closed;
    /// Last: it ends first, and its reads use everything above.
    ActivationNotices m_activations;
};

} // namespace quadrel
