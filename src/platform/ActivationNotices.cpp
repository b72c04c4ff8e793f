#include "platform/ActivationNotices.h"

namespace quadrel {

ActivationNotices::ActivationNotices(Reader read, QObject* parent)
    : QObject(parent)
    , m_read(std::move(read)) {
    m_pool.setMaxThreadCount(1);
}

ActivationNotices::~ActivationNotices() {
    m_pool.waitForDone();
}

void ActivationNotices::noticed(WindowId window) {
    if (m_pending.isEmpty() || m_pending.last() != window)
        m_pending.append(window);
    if (!m_reading)
        readPending();
}

void ActivationNotices::readPending() {
    m_reading = true;
    m_pool.start([this, windows = std::exchange(m_pending, {})] {
        const QList<std::optional<WindowActivation>> activations = m_read(windows);
        // Dropped when this object is gone by the time it arrives.
        QMetaObject::invokeMethod(
            this, [this, activations] { announce(activations); }, Qt::QueuedConnection);
    });
}

void ActivationNotices::announce(const QList<std::optional<WindowActivation>>& activations) {
    m_reading = false;
    if (!m_pending.isEmpty())
        readPending();
    for (const std::optional<WindowActivation>& activation : activations) {
        // A window that could not be read (gone, or no answer in time) was
        // active after the last one announced: that one coming back is news.
        if (!activation) {
            m_last.reset();
            continue;
        }
        if (activation == m_last)
            continue;
        m_last = activation;
        emit activated(*activation);
    }
}

} // namespace quadrel
