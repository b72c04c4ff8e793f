#pragma once

#include "platform/Accessibility.h"
#include "platform/ApplicationWorkspace.h"
#include "platform/ScreenProviding.h"
#include "split/WindowControlling.h"
#include "split/WindowRecords.h"
#include "window_control/AXElement.h"
#include "window_control/WindowForegroundBringer.h"
#include "window_control/WindowFrameSetter.h"
#include "window_control/WindowKey.h"
#include "window_control/WindowRecord.h"

#include <QHash>
#include <QList>
#include <QThreadPool>
#include <QUuid>

#include <chrono>
#include <functional>

namespace quadrel {

/// Window control through the platform's accessibility service: discovers the
/// arrangeable windows, gives each a stable identifier, moves them into
/// layouts with verification, brings them forward and undoes the last
/// arrangement. Lives on the main thread for the whole run; accessibility calls
/// run on its own worker threads, and it outlives every task it starts.
class AccessibilityWindowClient : public WindowControlling {
public:
    using Sleep = std::function<void(std::chrono::milliseconds)>;

    /// `sleep` blocks a worker thread; it is replaceable so tests need not wait.
    AccessibilityWindowClient(Accessibility& accessibility, ApplicationWorkspace& workspace,
                              ScreenProviding& screens, Sleep sleep = blockingSleep);
    ~AccessibilityWindowClient() override;

    bool isTrusted() const override;
    bool hasUndoRecords() const override { return !m_undoRecords.isEmpty(); }
    bool promptForAccess() override;
    void openAccessibilitySettings() override;

    QCoro::Task<QList<WindowDescriptor>>
    discoverWindows(QList<std::int32_t> recentProcessIdentifiers) override;
    QCoro::Task<ArrangementReport> arrangeWindows(QList<QUuid> windowIDs, SplitLayout layout,
                                                  SplitRatio ratio, bool raiseAfterwards,
                                                  double gap) override;
    QCoro::Task<ArrangementReport> arrangeFullScreen(QUuid windowID, bool raiseAfterwards,
                                                     double gap) override;
    QCoro::Task<ArrangementReport> restoreLastArrangement() override;

    /// Sets the frames of the targets one after another off the main thread,
    /// saves the previous frames for undo and, on request, brings the placed
    /// windows forward.
    QCoro::Task<ArrangementReport> applyFrames(QList<WindowFrameTarget<AXElementHandle>> targets,
                                               bool raiseAfterwards);

    /// The frames the next undo would restore.
    const QList<UndoRecord>& undoRecords() const { return m_undoRecords; }

    static void blockingSleep(std::chrono::milliseconds duration);

private:
    std::optional<Rect> visibleFrameOf(const QUuid& windowID) const;

    Accessibility& m_accessibility;
    ApplicationWorkspace& m_workspace;
    ScreenProviding& m_screens;
    WindowFrameSetter m_frameSetter;
    WindowForegroundBringer m_foregroundBringer;
    QHash<QUuid, WindowRecord> m_records;
    QHash<WindowKey, QUuid> m_stableIdentifiers;
    QList<UndoRecord> m_undoRecords;
    /// Scans run here in parallel; frame changes run here one task at a time.
    QThreadPool m_pool;
};

} // namespace quadrel
