#pragma once

#include "platform/Screens.h"
#include "platform/WindowSystem.h"
#include "window_control/WindowControl.h"
#include "window_control/WindowForegroundBringer.h"
#include "window_control/WindowFrameSetter.h"
#include "window_control/WindowKey.h"
#include "window_control/WindowRecord.h"
#include "window_control/WindowRecords.h"

#include <QHash>
#include <QList>
#include <QThreadPool>
#include <QUuid>

#include <variant>

namespace quadrel {

/// Window control over the desktop's window system: discovers the windows
/// that can be arranged, gives each a stable identifier, moves them into
/// layouts with verification, brings them forward and undoes the last
/// arrangement. Lives on the main thread for the whole run; requests to the
/// desktop run on its own worker thread, and it outlives every task it starts.
class WindowClient : public WindowControl {
public:
    /// How long one read of the whole desktop may take. It runs off the main
    /// thread, so it can outlast another program holding the display server
    /// for a few seconds: what the user asked meanwhile happens once it is let go.
    static constexpr std::chrono::milliseconds discoveryTimeout{5000};

    /// `ownProcess` is this program, whose windows are never listed.
    WindowClient(WindowSystem& windows, Screens& screens, std::int32_t ownProcess);
    ~WindowClient() override;

    bool isAvailable() const override;
    bool hasUndoRecords() const override { return !m_undoRecords.isEmpty(); }
    bool checkAvailability() override;
    QString unavailableReason() const override { return m_windows.unavailableReason(); }

    QCoro::Task<QList<WindowDescriptor>>
    discoverWindows(QList<std::int32_t> recentProcessIdentifiers) override;
    std::optional<QString> refusalOf(const QList<QUuid>& windowIDs,
                                     std::optional<SplitLayout> layout, SplitRatio ratio,
                                     double gap) const override;
    QCoro::Task<ArrangementReport> arrangeWindows(QList<QUuid> windowIDs, SplitLayout layout,
                                                  SplitRatio ratio, bool raiseAfterwards,
                                                  double gap) override;
    QCoro::Task<ArrangementReport> arrangeFullScreen(QUuid windowID, bool raiseAfterwards,
                                                     double gap) override;
    QCoro::Task<ArrangementReport> restoreLastArrangement() override;

    /// Sets the frames of the targets, all together, off the main thread,
    /// saves the previous frames for undo and, on request, brings the placed
    /// windows forward.
    QCoro::Task<ArrangementReport> applyFrames(QList<PlacementTarget> targets,
                                               bool raiseAfterwards);

    /// The frames the next undo would restore.
    const QList<UndoRecord>& undoRecords() const { return m_undoRecords; }

private:
    std::optional<Rect> visibleFrameOf(const QUuid& windowID) const;
    /// The windows and their destinations (a full-screen frame without a
    /// layout), or the sentence the arrangement is refused with.
    std::variant<QString, QList<PlacementTarget>> targetsFor(const QList<QUuid>& windowIDs,
                                                             std::optional<SplitLayout> layout,
                                                             SplitRatio ratio, double gap) const;
    /// Undo has nothing more to do for these windows: they are gone.
    void forgetClosedWindows(const QList<WindowId>& windows);

    WindowSystem& m_windows;
    Screens& m_screens;
    std::int32_t m_ownProcess;
    WindowFrameSetter m_frameSetter;
    WindowForegroundBringer m_foregroundBringer;
    QHash<QUuid, WindowRecord> m_records;
    QHash<WindowKey, QUuid> m_stableIdentifiers;
    QList<UndoRecord> m_undoRecords;
    /// Requests to the desktop run here, one task at a time.
    QThreadPool m_pool;
    /// Ends the connections to the window system with the client; a request
    /// still out when the client ends sees it gone and touches nothing of it.
    QObject m_connections;
};

} // namespace quadrel
