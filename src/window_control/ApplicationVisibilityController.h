#pragma once

#include "platform/WindowSystem.h"
#include "window_control/ApplicationVisibilityControlling.h"

#include <QList>
#include <QThreadPool>

#include <chrono>
#include <cstdint>

namespace quadrel {

/// Hides and shows whole applications around an arrangement by minimizing and
/// restoring their windows, and remembers exactly which windows it changed, so
/// that undo reverses that and nothing else. Its record lives on the main
/// thread; the reads and requests to the desktop run on a worker of its own,
/// so the main thread never waits for them. Lives for the whole run: it
/// outlives every operation it starts.
class ApplicationVisibilityController : public ApplicationVisibilityControlling {
public:
    static constexpr std::chrono::milliseconds readTimeout{1000};

    /// What was done to one application: the windows this controller minimized
    /// (or restored), which undo restores (or minimizes) again.
    struct ApplicationChange {
        std::int32_t processIdentifier = 0;
        QString displayName;
        QList<WindowId> windows;

        friend bool operator==(const ApplicationChange&, const ApplicationChange&) = default;
    };

    /// Never hides this program, `ownProcess`.
    ApplicationVisibilityController(WindowSystem& windows, std::int32_t ownProcess);
    ~ApplicationVisibilityController() override;

    QCoro::Task<VisibilityChange> showApplications(QSet<std::int32_t> processIdentifiers) override;
    QCoro::Task<VisibilityChange> hideOtherApplications(QSet<std::int32_t> keeping,
                                                        QList<WindowDescriptor> windows,
                                                        bool enabled) override;
    QCoro::Task<VisibilityChange> restoreVisibility() override;
    QCoro::Task<VisibilityChange> abandonShownApplications() override;
    bool hasChangesToRestore() const override;

    /// Applications this controller hid, to be shown again.
    const QList<ApplicationChange>& applicationsToUnhide() const { return m_toUnhide; }
    /// Applications it showed, to be hidden again.
    const QList<ApplicationChange>& applicationsToRehide() const { return m_toRehide; }

    /// How messages name an application: its name, else its identifier, else "An application".
    static QString displayName(const QString& name, const QString& identifier);

private:
    enum class Request { hide, unhide };
    /// One read of the desktop; none when it could not be read.
    QCoro::Task<std::optional<DesktopState>> readDesktop();
    /// Asks for the windows of all the applications in one request; the outcomes by application.
    QCoro::Task<QList<QList<WindowOutcome>>> askAll(QList<ApplicationChange> changes,
                                                    Request request);
    /// Changes the windows of the applications and records, for each, those
    /// that changed, in `record` (a list of this object's own).
    QCoro::Task<VisibilityChange> changeAndRemember(QList<ApplicationChange> changes,
                                                    Request request,
                                                    QList<ApplicationChange>* record);
    /// Asks again for each recorded application; keeps the refusals in `list`
    /// (a list of this object's own).
    QCoro::Task<VisibilityChange> apply(QList<ApplicationChange>* list, Request request);
    static QString failure(const QString& displayName, Request request);

    WindowSystem& m_windows;
    std::int32_t m_ownProcess;
    /// Requests to the desktop run here, one at a time.
    QThreadPool m_pool;
    QList<ApplicationChange> m_toUnhide;
    QList<ApplicationChange> m_toRehide;
};

} // namespace quadrel
