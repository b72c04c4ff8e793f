#pragma once

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <utility>

namespace quadrel::test {

/// The desktop portal's GlobalShortcuts interface as the portal documents it,
/// answering as the test tells it to: what a desktop with the interface does,
/// for a desktop that has none here. Requests answer through a Response
/// signal on the request object the caller's token names; what was asked is
/// kept for the test to read.
class StandInPortal : public QDBusVirtualObject {
    Q_OBJECT

public:
    /// How a request is answered: granted, refused through its Response
    /// (cancelled by the person, or failed), or refused at once with an error.
    enum class Answer { granted, cancelled, failed, error };

    /// Owns the portal's name on `bus` and serves its object.
    explicit StandInPortal(QDBusConnection bus);
    ~StandInPortal() override;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

    /// Sends Activated for `id` in `session`.
    void activate(const QString& session, const QString& id);
    /// Ends `session` as the desktop does when the person revokes its
    /// shortcuts: the session's Closed signal.
    void closeSession(const QString& session);

    /// false: a portal whose desktop binds no shortcuts (it has no such interface).
    bool offersShortcuts = true;
    Answer sessionAnswer = Answer::granted;
    Answer bindingAnswer = Answer::granted;
    /// Shortcuts the desktop leaves out of what it binds.
    QStringList declined;
    /// The code of a granted binding's Response: 0, as the portal documents
    /// it; GNOME 48's portal sends one it never set.
    uint grantedBindingCode = 0;

    /// true: the desktop keeps a program's shortcuts from one session to the
    /// next and lists them in every new session (Plasma); false: a session
    /// lists only what was bound in it (GNOME).
    bool keepsShortcuts = false;
    /// false: ListShortcuts is refused with an error.
    bool listsShortcuts = true;

    /// false: a portal older than its registry of programs (before 1.19).
    bool offersRegistry = true;
    /// Response signals sent so far.
    int responses = 0;
    /// Every method asked of the portal, in order (interface.member).
    QStringList asked;
    /// The application ids programs registered (org.freedesktop.host.portal.Registry).
    QStringList registeredAppIds;

    /// Each BindShortcuts: its session and its shortcuts (id, properties).
    struct Binding {
        QString session;
        QList<std::pair<QString, QVariantMap>> shortcuts;
    };
    QList<Binding> bindings;
    QStringList sessions;
    QStringList closedSessions;

private:
    /// The shortcuts bound, as the portal names them in its answers.
    using Named = QList<std::pair<QString, QVariantMap>>;

    void respond(const QString& requestPath, uint code, const QVariantMap& results);
    static uint codeOf(Answer answer);

    QDBusConnection m_bus;
    /// What the desktop keeps for the program, and what each session bound.
    Named m_kept;
    QHash<QString, Named> m_boundIn;
};

} // namespace quadrel::test
