#pragma once

#include "platform/ActivationNotices.h"
#include "platform/PlacingPhases.h"
#include "platform/WindowSystem.h"
#include "platform/kwin/KWinScriptChannel.h"
#include "platform/kwin/KWinWindows.h"
#include "platform/shared/DesktopEntryIndex.h"

#include <QHash>
#include <QTimer>

#include <future>
#include <memory>
#include <mutex>

namespace quadrel {

/// Window control in KDE Plasma through Quadrel's script inside KWin.
/// Windows are named by the first 64 bits of KWin's window ids. KWin places
/// a window when asked, later: a placed frame counts once KWin has told of
/// it and it has held still for a moment.
class KWinWindowSystem : public WindowSystem {
    Q_OBJECT

public:
    KWinWindowSystem(std::shared_ptr<KWinScriptChannel> channel,
                     std::shared_future<DesktopEntryIndex> entries, QObject* parent = nullptr);
    ~KWinWindowSystem() override;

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
    WindowOutcome restoreState(WindowId window, WindowState state) override;
    WindowOutcome activate(WindowId window, std::chrono::milliseconds wait) override;
    /// KWin 5 lets scripts raise a window only by activating it: the last
    /// one ends up active there.
    QList<WindowOutcome> raise(const QList<WindowId>& windows) override;
    QList<WindowOutcome> iconify(const QList<WindowId>& windows) override;
    QList<WindowOutcome> deiconify(const QList<WindowId>& windows) override;

    /// Every window as the script gives it, with its maximized states (for
    /// --diagnose and tests).
    WindowResult<KWinDesktop> readWindows(std::chrono::milliseconds timeout);
    /// What the placings so far went through (for the benches).
    PlacingPhases placingPhases() const;

private:
    using Deadline = KWinScriptChannel::Deadline;
    static constexpr std::chrono::milliseconds requestTimeout{500};
    /// How long a placed frame must hold still to count as reached: one
    /// KWin set itself, before its client saw it, as long as a client may
    /// take to answer with a size of its own; one its client answered, about
    /// as long as the client took to answer (within these bounds).
    static constexpr std::chrono::milliseconds longestSettling{150};
    static constexpr std::chrono::milliseconds shortestSettling{50};

    WindowResult<KWinDesktop> readWindows(Deadline deadline);
    WindowResult<QJsonValue> ask(QJsonObject request, Deadline deadline);
    /// Fills in the maximized states the script has not seen, from KWin.
    void completeStates(QList<KWinWindow>& windows, Deadline deadline);
    WindowInfo describe(const KWinWindow& window) const;
    QList<WindowOutcome> outcomes(const QJsonValue& answers, qsizetype count) const;
    /// The activations of these windows, asked of the script one by one.
    QList<std::optional<WindowActivation>> readActivations(const QList<WindowId>& windows);
    void noticeClosed();

    std::shared_ptr<KWinScriptChannel> m_channel;
    std::shared_future<DesktopEntryIndex> m_entries;

    /// Maximized states read from KWin, until the script tells of a change.
    mutable std::mutex m_mutex;
    QHash<WindowId, std::pair<bool, bool>> m_maximized;
    PlacingPhases m_placingPhases;

    // Main thread only.
    QTimer m_closeNotices;
    QList<WindowId> m_closed;
    /// Last: it ends first, and its reads use everything above.
    ActivationNotices m_activations;
};

} // namespace quadrel
