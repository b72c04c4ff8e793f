#pragma once

#include "support/Gate.h"

#include "window_control/WindowControl.h"

#include <QList>
#include <QUuid>

#include <deque>

namespace quadrel::test {

/// Window control without a desktop: discovery returns `windows` as they are
/// when it is called, arranging returns scripted reports (or a full success),
/// and each kind of operation can be held at a gate.
class FakeWindowControl : public WindowControl {
public:
    struct ArrangeCall {
        QList<QUuid> windowIDs;
        SplitLayout layout;
        SplitRatio ratio;
        bool raiseAfterwards;
        double gap;

        friend bool operator==(const ArrangeCall&, const ArrangeCall&) = default;
    };
    struct FullScreenCall {
        QUuid windowID;
        bool raiseAfterwards;
        double gap;

        friend bool operator==(const FullScreenCall&, const FullScreenCall&) = default;
    };

    // The desktop as the fake shows it.
    bool available = true;
    /// Why windows can never be controlled here; empty when they can.
    QString unavailable;
    /// What checkAvailability() makes of `available`.
    bool availableOnCheck = false;
    QList<WindowDescriptor> windows;

    // Scripted results, used once each in order; without one, every requested
    // window moves (or every saved window goes back).
    std::deque<ArrangementReport> arrangeReports;
    std::deque<ArrangementReport> restoreReports;
    /// Every arrangement is refused with this sentence before any window moves.
    std::optional<QString> refusal;

    // Holds for the operations.
    Gate discoveryGate;
    Gate arrangeGate;
    Gate restoreGate;

    // What was asked.
    QList<QList<std::int32_t>> discoveryCalls;
    QList<ArrangeCall> arrangeCalls;
    QList<FullScreenCall> fullScreenCalls;
    int restoreCalls = 0;
    int availabilityChecks = 0;

    /// Whether frames are saved for undo; set by arranging, cleared by a full restore.
    bool undoRecords = false;

    bool isAvailable() const override { return available; }
    QString unavailableReason() const override { return unavailable; }
    bool hasUndoRecords() const override { return undoRecords; }
    bool checkAvailability() override;

    QCoro::Task<QList<WindowDescriptor>>
    discoverWindows(QList<std::int32_t> recentProcessIdentifiers) override;
    std::optional<QString> refusalOf(const QList<QUuid>&, std::optional<SplitLayout>, SplitRatio,
                                     double) const override {
        return refusal;
    }
    QCoro::Task<ArrangementReport> arrangeWindows(QList<QUuid> windowIDs, SplitLayout layout,
                                                  SplitRatio ratio, bool raiseAfterwards,
                                                  double gap) override;
    QCoro::Task<ArrangementReport> arrangeFullScreen(QUuid windowID, bool raiseAfterwards,
                                                     double gap) override;
    QCoro::Task<ArrangementReport> restoreLastArrangement() override;

private:
    QCoro::Task<ArrangementReport> arrange(int requested);
    int m_savedCount = 0;
};

} // namespace quadrel::test
