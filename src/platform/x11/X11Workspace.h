#pragma once

#include "platform/ApplicationWorkspace.h"
#include "platform/x11/X11EventWatcher.h"
#include "platform/x11/X11RunningApplication.h"

namespace quadrel {

/// The running applications are the processes that own managed windows;
/// the frontmost one owns _NET_ACTIVE_WINDOW, and its changes are announced as
/// the window manager publishes them.
class X11Workspace : public ApplicationWorkspace {
    Q_OBJECT

public:
    X11Workspace(std::shared_ptr<X11SnapshotCache> cache,
                 X11RunningApplication::ServerTime serverTime, X11EventWatcher* watcher,
                 DesktopEntryIndex entries, QString helpLocation, QObject* parent = nullptr);

    QList<RunningApplication> runningApplications() const override;
    RunningApplication runningApplication(std::int32_t processIdentifier) const override;
    RunningApplication frontmostApplication() const override;
    std::int32_t currentProcessIdentifier() const override;
    void openWindowControlHelp() override;

private:
    std::shared_ptr<const X11DesktopSnapshot> snapshot() const;
    RunningApplication make(const X11DesktopSnapshot& snapshot,
                            std::int32_t processIdentifier) const;

    std::shared_ptr<X11SnapshotCache> m_cache;
    X11RunningApplication::ServerTime m_serverTime;
    DesktopEntryIndex m_entries;
    QString m_helpLocation;
};

} // namespace quadrel
