#pragma once

#include "split/ArrangementReport.h"
#include "split/SplitLayout.h"
#include "split/SplitRatio.h"
#include "window_control/WindowDescriptor.h"

#include <QCoroTask>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace quadrel {

/// How the model drives window control. Called on the main thread only; no
/// operation throws: every failure comes back as a sentence in the report.
///
/// The asynchronous operations are coroutines: they take their arguments by
/// value, because a caller's references may be gone when they resume.
class WindowControl {
public:
    virtual ~WindowControl() = default;

    /// Windows of other applications can be controlled here now.
    virtual bool isAvailable() const = 0;
    /// There are saved frames that restoreLastArrangement() would put back.
    virtual bool hasUndoRecords() const = 0;

    /// Looks again whether windows can be controlled; whether they can now.
    virtual bool checkAvailability() = 0;
    /// Why windows can never be controlled on this desktop, in one sentence;
    /// empty when they can (or may be once allowed).
    virtual QString unavailableReason() const { return {}; }

    /// The eligible windows in picker order; known windows keep their id.
    /// Afterwards the arranging operations accept exactly these ids.
    virtual QCoro::Task<QList<WindowDescriptor>>
    discoverWindows(QList<std::int32_t> recentProcessIdentifiers) = 0;

    /// The sentence arrangeWindows() (or arrangeFullScreen() without a
    /// layout) would refuse these windows with before touching any of them;
    /// none when it would go ahead.
    virtual std::optional<QString> refusalOf(const QList<QUuid>& windowIDs,
                                             std::optional<SplitLayout> layout, SplitRatio ratio,
                                             double gap) const = 0;

    /// Gives frame i of the layout to window i on the display that holds most
    /// of the first window, saving the previous frames for undo.
    virtual QCoro::Task<ArrangementReport> arrangeWindows(QList<QUuid> windowIDs,
                                                          SplitLayout layout, SplitRatio ratio,
                                                          bool raiseAfterwards, double gap) = 0;

    /// Makes one window fill the usable area of its display.
    virtual QCoro::Task<ArrangementReport> arrangeFullScreen(QUuid windowID, bool raiseAfterwards,
                                                             double gap) = 0;

    /// Puts every saved window back; only the frames it failed to restore stay saved.
    virtual QCoro::Task<ArrangementReport> restoreLastArrangement() = 0;
};

} // namespace quadrel
