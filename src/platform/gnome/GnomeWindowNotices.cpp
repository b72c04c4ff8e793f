#include "platform/gnome/GnomeWindowNotices.h"

#include "platform/gnome/GnomeShellBus.h"

#include <QThread>

#include <condition_variable>
#include <mutex>

namespace quadrel {

struct GnomeWindowNotices::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::uint64_t count = 0;
};

namespace {

/// Lives on the notices' thread; the bus calls it there.
class NoticeReceiver : public QObject {
    Q_OBJECT

public:
    explicit NoticeReceiver(std::shared_ptr<GnomeWindowNotices::Shared> shared)
        : m_shared(std::move(shared)) {}

public slots:
    void noticed(qulonglong) {
        {
            std::lock_guard lock(m_shared->mutex);
            ++m_shared->count;
        }
        m_shared->changed.notify_all();
    }

private:
    std::shared_ptr<GnomeWindowNotices::Shared> m_shared;
};

} // namespace

GnomeWindowNotices::GnomeWindowNotices(const QDBusConnection& bus)
    : m_shared(std::make_shared<Shared>()) {
    if (!bus.isConnected())
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("GNOME Shell notices"));
    auto* receiver = new NoticeReceiver(m_shared);
    receiver->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, receiver, &QObject::deleteLater);
    m_receiver = receiver;
    m_thread->start();
    QDBusConnection connection = bus;
    for (const char* signal : {"WindowChanged", "WindowClosed"})
        connection.connect(GnomeShellBus::service, GnomeShellBus::path, GnomeShellBus::interface,
                           QLatin1String(signal), receiver, SLOT(noticed(qulonglong)));
}

GnomeWindowNotices::~GnomeWindowNotices() {
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
}

std::uint64_t GnomeWindowNotices::count() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->count;
}

std::uint64_t GnomeWindowNotices::waitForNotice(std::uint64_t seen, Clock::time_point wake) const {
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait_until(lock, wake, [&] { return m_shared->count != seen; });
    return m_shared->count;
}

} // namespace quadrel

#include "GnomeWindowNotices.moc"
