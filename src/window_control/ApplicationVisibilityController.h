#pragma once

#include "model/ApplicationVisibilityControlling.h"
#include "platform/ApplicationWorkspace.h"
#include "platform/RunningApplicationAccessing.h"

#include <QList>

#include <cstdint>
#include <functional>

namespace quadrel {

/// Hides and shows whole applications around an arrangement and remembers
/// what it changed, so that undo can reverse it. Main thread only.
class ApplicationVisibilityController : public ApplicationVisibilityControlling {
public:
    /// Finds the running application of a process (null when there is none).
    using ApplicationProvider = std::function<RunningApplication(std::int32_t)>;

    ApplicationVisibilityController(ApplicationProvider applicationProvider,
                                    std::int32_t currentProcessIdentifier);
    /// Over the workspace's running applications, never hiding this program.
    explicit ApplicationVisibilityController(const ApplicationWorkspace& workspace);

    VisibilityChange showApplications(QSet<std::int32_t> processIdentifiers) override;
    VisibilityChange hideOtherApplications(QSet<std::int32_t> keeping,
                                           const QList<WindowDescriptor>& windows,
                                           bool enabled) override;
    VisibilityChange restoreVisibility() override;
    VisibilityChange abandonShownApplications() override;
    bool hasChangesToRestore() const override;

    /// Applications this controller hid, to be shown again.
    const QList<RunningApplication>& applicationsToUnhide() const { return m_toUnhide; }
    /// Applications it showed, to be hidden again.
    const QList<RunningApplication>& applicationsToRehide() const { return m_toRehide; }

    /// How messages name an application: its name, else its identifier, else "An application".
    static QString displayName(const RunningApplicationAccessing& application);

private:
    enum class Request { hide, unhide };
    /// Asks each application of the list; gives the change and keeps the refusals in `list`.
    static VisibilityChange apply(QList<RunningApplication>& list, Request request);
    static bool ask(RunningApplicationAccessing& application, Request request);
    /// Asks once; an application that accepts is appended to `record`.
    static VisibilityChange askAndRemember(const RunningApplication& application, Request request,
                                           QList<RunningApplication>& record);
    static QString failure(const RunningApplicationAccessing& application, Request request);

    ApplicationProvider m_applicationProvider;
    std::int32_t m_currentProcessIdentifier;
    QList<RunningApplication> m_toUnhide;
    QList<RunningApplication> m_toRehide;
};

} // namespace quadrel
