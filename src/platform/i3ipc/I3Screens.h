#pragma once

#include "platform/Screens.h"
#include "platform/i3ipc/I3IpcChannel.h"
#include "platform/i3ipc/I3IpcEvents.h"
#include "platform/i3ipc/I3Tree.h"

#include <memory>
#include <optional>

namespace quadrel {

/// The compositor's outputs, the focused one first, each with the usable area
/// of the workspace it shows. Kept until a workspace or output event says
/// they changed (without events, read at every call).
class I3Screens : public Screens {
    Q_OBJECT

public:
    I3Screens(std::shared_ptr<I3IpcChannel> channel, std::shared_ptr<I3IpcEvents> events,
              QObject* parent = nullptr);

    QList<ScreenGeometry> screens() const override;
    /// The outputs in the same order, with their names.
    QList<I3Output> outputs() const;

private:
    std::shared_ptr<I3IpcChannel> m_channel;
    std::shared_ptr<I3IpcEvents> m_events;
    mutable std::optional<QList<I3Output>> m_kept;
};

} // namespace quadrel
