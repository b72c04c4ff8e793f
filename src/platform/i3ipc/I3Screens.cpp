/*
 * Reports the compositor's screens by merging its answers about outputs and workspaces into one
 * list. That list is reused while an event stream exists and is not lost. A layout or restored
 * event drops it before screensChanged() goes out, so a slot that asks again at once gets a new
 * reading.
 */
#include "platform/i3ipc/I3Screens.h"

namespace quadrel {

namespace {
using namespace std::chrono_literals;
constexpr auto requestTimeout = 500ms;
} // namespace

I3Screens::I3Screens(std::shared_ptr<I3IpcChannel> channel, std::shared_ptr<I3IpcEvents> events,
                     QObject* parent)
    : Screens(parent)
    , m_channel(std::move(channel))
    , m_events(std::move(events)) {
    if (!m_events)
        return;
    // Focus moving to another output changes which screen comes first.
    // So do outputs that changed while the compositor restarted.
    const auto changed = [this] {
        m_kept.reset();
        emit screensChanged();
    };
    connect(m_events.get(), &I3IpcEvents::layoutChanged, this, changed);
    connect(m_events.get(), &I3IpcEvents::restored, this, changed);
}

QList<I3Output> I3Screens::outputs() const {
    if (m_kept && m_events && !m_events->isLost())
        return *m_kept;
    // Both requests share this deadline: together they may take 500 ms, not 500 ms each.
    const auto deadline = std::chrono::steady_clock::now() + requestTimeout;
    const auto outputs = m_channel->request(I3IpcMessage::getOutputs, {}, deadline);
    const auto workspaces = m_channel->request(I3IpcMessage::getWorkspaces, {}, deadline);
    // One answer without the other is no use: the last list stands in, or an empty one when none
    // is kept.
    if (!outputs || !workspaces)
        return m_kept.value_or(QList<I3Output>());
    m_kept = parseI3Outputs(*outputs, *workspaces);
    return *m_kept;
}

QList<ScreenGeometry> I3Screens::screens() const {
    return screenGeometries(outputs());
}

} // namespace quadrel
