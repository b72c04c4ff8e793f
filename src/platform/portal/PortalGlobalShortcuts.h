#pragma once

#include "platform/Backoff.h"

#include "platform/GlobalShortcuts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>

class QSettings;

namespace quadrel {

/// Global shortcuts through the desktop portal's GlobalShortcuts interface
/// (GNOME 48 and KDE Plasma 6 have it). Whether the portal offers the
/// interface is asked once, without waiting; until it answers, and where it
/// does not offer it, the settings say in `fallbackNote` how to bind the
/// commands in the desktop instead.
///
/// The portal is first told the program's application id (`appId`, the name
/// of its desktop entry), as a program the desktop did not start from its
/// entry must: GNOME binds nothing for a program without one, and Plasma
/// keeps the keys of a program without one per session, so that a later
/// session cannot take them again. A portal without that registry, or one
/// that knows the program already, binds all the same.
///
/// A binding chosen here is offered to the desktop as the shortcut's
/// preferred trigger; the desktop decides (it may ask the person) and says
/// which shortcuts it bound. A portal session binds once: every change opens
/// a new session for the shortcuts that have a binding, and closes the old
/// one. Nothing is bound while no binding is stored.
///
/// A desktop that keeps a program's shortcuts from one session to the next
/// (Plasma) names them in a new session before anything is bound, and may
/// show its shortcut settings at every binding: a new session whose listed
/// shortcuts are exactly the stored ones is taken as bound, unless a binding
/// changed here since the desktop last answered one.
///
/// The desktop may end a session (the person revoked the shortcuts, or the
/// portal stopped): its shortcuts are then not in force, which `state` says,
/// and the stored bindings are bound again in a new session, sooner after a
/// first end and more rarely when sessions keep ending; a portal that starts
/// again is asked at once. Main thread only.
class PortalGlobalShortcuts : public GlobalShortcuts {
    Q_OBJECT

public:
    PortalGlobalShortcuts(QDBusConnection bus, QSettings& settings, QString fallbackNote,
                          QString appId = {}, QObject* parent = nullptr);
    ~PortalGlobalShortcuts() override;

    QString binding(const QString& identifier) const override;
    BindingResult setBinding(const QString& identifier, const QString& sequence) override;
    BindingResult state(const QString& identifier) const override;
    QString desktopBindingNote() const override;

    /// Whether the portal said it offers global shortcuts (false until it answers).
    bool usesPortal() const { return m_portal; }

    /// A key sequence in portable text ("Ctrl+Alt+Left") as the shortcuts
    /// specification writes a trigger ("CTRL+ALT+Left"); empty when its key
    /// has no name there that is known here.
    static QString triggerOf(const QString& portableText);

signals:
    /// The portal answered whether it offers global shortcuts.
    void portalChecked(bool present);

private slots:
    void requestAnswered(const QDBusMessage& response);
    void shortcutActivated(const QDBusMessage& activation);
    void sessionClosed(const QDBusMessage& closed);

private:
    enum class Pending { none, session, listing, binding };

    /// Tells the portal the application id, then reads its version.
    void askPortal();
    void readPortalVersion();
    void portalVersionRead(const QDBusMessage& reply);
    void portalOwnerChanged(const QString& before, const QString& now);
    /// The session in force is over: its shortcuts are not in force.
    void sessionEnded();
    void followSession(const QString& session, bool follow);
    /// Closes the session in force and opens a new one for the stored bindings.
    void bindStored();
    /// In a new session: binds, or first asks which shortcuts the desktop
    /// kept, when nothing changed here since it last bound them.
    void bindInSession();
    void bindShortcuts();
    /// Calls a portal method whose answer comes as a Response signal on the
    /// request object named by a fresh token.
    void ask(Pending kind, const QString& method, QVariantList arguments,
             const QVariantMap& options);
    void closeSession();
    /// Every stored binding now has `result`, except those in `bound`.
    void settle(BindingResult result, const QStringList& bound = {});

    QDBusConnection m_bus;
    QSettings& m_settings;
    QString m_fallbackNote;
    QString m_appId;
    bool m_portal = false;
    QHash<QString, QString> m_bindings;
    QHash<QString, BindingResult> m_states;
    QString m_session;
    QString m_requestPath;
    /// Session requests asked again before they were answered: the sessions
    /// they open are closed as soon as they are named.
    QStringList m_staleSessionRequests;
    Pending m_pending = Pending::none;
    /// A binding changed here since the desktop last answered a binding.
    bool m_changedSinceBound = false;
    int m_tokens = 0;
    QDBusServiceWatcher* m_portalOwner = nullptr;
    bool m_versionAsked = false;
    QTimer m_rebinding;
    Backoff m_rebindingPauses{std::chrono::milliseconds(500), std::chrono::milliseconds(60000)};
};

} // namespace quadrel
