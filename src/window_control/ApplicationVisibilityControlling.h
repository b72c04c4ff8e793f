#pragma once

#include "window_control/WindowDescriptor.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QStringList>

#include <cstdint>

namespace quadrel {

/// What one visibility operation changed: how many applications, and one
/// sentence per application that refused.
struct VisibilityChange {
    int changedCount = 0;
    QStringList failures;

    friend bool operator==(const VisibilityChange&, const VisibilityChange&) = default;
};

/// Hides and shows whole applications around an arrangement and remembers
/// what it changed, so that undo can reverse it. Called on the main thread
/// only; the operations wait on the desktop off it and finish there. The
/// model runs one at a time.
class ApplicationVisibilityControlling {
public:
    virtual ~ApplicationVisibilityControlling() = default;

    /// Starts a new record (forgetting the old one); shows every hidden
    /// application of the set and remembers it as shown.
    virtual QCoro::Task<VisibilityChange>
    showApplications(QSet<std::int32_t> processIdentifiers) = 0;

    /// When enabled, hides the applications owning windows of the list except
    /// those to keep, this program and any it leaves alone; remembers each.
    /// When not enabled, changes nothing and reports nothing.
    virtual QCoro::Task<VisibilityChange> hideOtherApplications(QSet<std::int32_t> keeping,
                                                                QList<WindowDescriptor> windows,
                                                                bool enabled) = 0;

    /// Shows again what the record hid and hides again what it showed; keeps
    /// only what it failed to change.
    virtual QCoro::Task<VisibilityChange> restoreVisibility() = 0;

    /// After a failed arrangement: hides again what showApplications showed
    /// and forgets the hidden list.
    virtual QCoro::Task<VisibilityChange> abandonShownApplications() = 0;

    /// restoreVisibility() would have something to do.
    virtual bool hasChangesToRestore() const = 0;
};

} // namespace quadrel
