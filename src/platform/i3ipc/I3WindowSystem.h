#pragma once

#include "platform/ActivationNotices.h"
#include "platform/WindowSystem.h"
#include "platform/i3ipc/I3IpcChannel.h"
#include "platform/i3ipc/I3IpcEvents.h"
#include "platform/i3ipc/I3Tree.h"
#include "platform/shared/DesktopEntryIndex.h"

#include <QHash>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>
#include <mutex>

namespace quadrel {

/// Window control over the IPC of sway (and of i3 on X11). Windows are the
/// layout tree's window containers, named by container id. Only floating
/// containers take an exact rectangle: placing a window floats it first,
/// and the windows placed together go in one command.
/// Every request reads the tree back instead of trusting the answer (sway
/// answers a tiled `resize set` with success and ignores its height). There
/// are no geometry events to wait on: a placed frame counts once it has held
/// still in the tree for a moment.
class I3WindowSystem : public WindowSystem {
    Q_OBJECT

public:
    /// Gives the process of an X client's window, 0 when unknown (i3 names none itself).
    using ProcessOfXWindow = std::function<std::int32_t(std::uint32_t)>;

    /// `events` (may be null: nothing followed) lives on this object's thread.
    I3WindowSystem(std::shared_ptr<I3IpcChannel> channel, I3Flavour flavour,
                   std::shared_ptr<I3IpcEvents> events, ProcessOfXWindow processOf,
                   std::shared_future<DesktopEntryIndex> entries, QObject* parent = nullptr);

    I3Flavour flavour() const { return m_flavour; }

    bool isAvailable() const override;
    bool checkAvailability() override;

    WindowResult<DesktopState> readDesktop(std::chrono::milliseconds timeout) override;
    WindowResult<std::optional<WindowActivation>>
    readActiveWindow(std::chrono::milliseconds timeout) override;
    WindowResult<WindowPlacement> readPlacement(WindowId window,
                                                std::chrono::milliseconds timeout) override;
    using WindowSystem::place;
    QList<WindowResult<Rect>> place(const QList<FramePlacement>& placements,
                                    std::chrono::milliseconds wait) override;
    /// Floating is how windows are placed here: a window that was tiled goes
    /// back to tiling (where the compositor puts it), one that was full
    /// screen goes back to full screen.
    WindowOutcome restoreState(WindowId window, WindowState state) override;
    WindowOutcome activate(WindowId window, std::chrono::milliseconds wait) override;
    /// Focuses them in order: focus is what stacks a window on top here.
    QList<WindowOutcome> raise(const QList<WindowId>& windows) override;
    /// There is no minimizing here: the windows go to the scratchpad.
    QList<WindowOutcome> iconify(const QList<WindowId>& windows) override;
    /// Shows windows from the scratchpad again (they stay floating).
    QList<WindowOutcome> deiconify(const QList<WindowId>& windows) override;

    /// The layout as one read of the tree gives it (for --diagnose and tests).
    WindowResult<I3Layout> readLayout(std::chrono::milliseconds timeout) const;
    /// Runs one command; whether every part of it succeeded.
    WindowOutcome runCommand(const QString& command, std::chrono::milliseconds timeout) const;

private:
    static constexpr std::chrono::milliseconds requestTimeout{500};
    /// How long a placed frame must hold still to count as reached, and how
    /// often the tree is read meanwhile.
    /// (A client busy drawing its old size answers the new one late.)
    static constexpr std::chrono::milliseconds frameSettling{150};
    static constexpr std::chrono::milliseconds settlingStep{15};

    WindowResult<I3Layout> readLayout(I3IpcChannel::Deadline deadline) const;
    WindowOutcome runCommand(const QString& command, I3IpcChannel::Deadline deadline) const;
    std::int32_t processOf(const I3Window& window) const;
    WindowInfo describe(const I3Window& window) const;
    /// The activations of these windows, read in one look at the tree.
    QList<std::optional<WindowActivation>> readActivations(const QList<WindowId>& windows) const;
    void noticeClosed();

    std::shared_ptr<I3IpcChannel> m_channel;
    I3Flavour m_flavour;
    std::shared_ptr<I3IpcEvents> m_events;
    ProcessOfXWindow m_processOf;
    std::shared_future<DesktopEntryIndex> m_entries;

    /// Processes of X windows, which do not change while the window lives.
    mutable std::mutex m_mutex;
    mutable QHash<std::uint32_t, std::int32_t> m_xProcesses;

    // Main thread only.
    QTimer m_closeNotices;
    QList<WindowId> m_closed;
    /// Last: it ends first, and its reads use everything above.
    ActivationNotices m_activations;
};

} // namespace quadrel
