#pragma once

#include "platform/WindowInfo.h"

#include <QList>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace quadrel {

/// Turns a desktop's notices that a window became active into activations,
/// each in the order it came. The first notice is read at once, off the
/// calling thread; those that come while a read is under way are read
/// together after it, so two windows activated one right after the other
/// are both announced, the later one last.
class ActivationNotices : public QObject {
    Q_OBJECT

public:
    /// Reads who owns each window, in the order given (none for a window
    /// gone by then). Runs on a thread of its own, one read at a time.
    using Reader = std::function<QList<std::optional<WindowActivation>>(const QList<WindowId>&)>;

    explicit ActivationNotices(Reader read, QObject* parent = nullptr);
    /// Waits for a read still under way; its activations are not announced.
    ~ActivationNotices() override;

    /// The desktop said this window became active.
    void noticed(WindowId window);

signals:
    /// A window other than the last one announced became active (or that
    /// one again, after a window that could not be read).
    void activated(quadrel::WindowActivation activation);

private:
    void readPending();
    void announce(const QList<std::optional<WindowActivation>>& activations);

    Reader m_read;
    QList<WindowId> m_pending;
    bool m_reading = false;
    std::optional<WindowActivation> m_last;
    QThreadPool m_pool;
};

} // namespace quadrel
