#pragma once

#include "window_control/ApplicationVisibilityControlling.h"

#include <QList>
#include <QSet>

namespace quadrel::test {

/// Hides and shows applications of a pretend desktop (`hidden` holds the
/// hidden process identifiers) and keeps the record undo reverses. Each
/// operation returns its scripted failure sentences, every time it runs.
class FakeVisibilityController : public ApplicationVisibilityControlling {
public:
    struct HideCall {
        QSet<std::int32_t> keeping;
        QList<QUuid> windowIDs;
        bool enabled;

        friend bool operator==(const HideCall&, const HideCall&) = default;
    };

    QSet<std::int32_t> hidden;

    QStringList showFailures;
    QStringList hideFailures;
    QStringList restoreFailures;
    QStringList abandonFailures;

    QList<QSet<std::int32_t>> showCalls;
    QList<HideCall> hideCalls;
    int restoreCalls = 0;
    int abandonCalls = 0;

    // The current record.
    QSet<std::int32_t> shownForArrangement;
    QSet<std::int32_t> hiddenForArrangement;

    // Each finishes at once.
    QCoro::Task<VisibilityChange> showApplications(QSet<std::int32_t> processIdentifiers) override;
    QCoro::Task<VisibilityChange> hideOtherApplications(QSet<std::int32_t> keeping,
                                                        QList<WindowDescriptor> windows,
                                                        bool enabled) override;
    QCoro::Task<VisibilityChange> restoreVisibility() override;
    QCoro::Task<VisibilityChange> abandonShownApplications() override;
    bool hasChangesToRestore() const override;
};

} // namespace quadrel::test
