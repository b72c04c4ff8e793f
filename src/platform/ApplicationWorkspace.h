#pragma once

#include "platform/RunningApplicationAccessing.h"

#include <QList>
#include <QObject>

#include <cstdint>

namespace quadrel {

/// The running applications of the desktop, which of them is frontmost, and
/// notices of activations. Main thread only.
class ApplicationWorkspace : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ApplicationWorkspace() override = default;

    /// Every running application, in no particular order.
    virtual QList<RunningApplication> runningApplications() const = 0;
    /// The running application of a process, or null when there is none.
    virtual RunningApplication runningApplication(std::int32_t processIdentifier) const = 0;
    /// The application that owns the active window, or null.
    virtual RunningApplication frontmostApplication() const = 0;
    /// This program's own process.
    virtual std::int32_t currentProcessIdentifier() const = 0;
    /// Opens the page that explains how to let this program control windows.
    virtual void openWindowControlHelp() = 0;

signals:
    /// An application became the active one (delivered on the main thread as it
    /// happens, never found by polling).
    void applicationActivated(quadrel::RunningApplication application);
};

} // namespace quadrel
