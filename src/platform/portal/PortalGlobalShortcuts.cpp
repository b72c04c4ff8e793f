/*
 * Binds Quadrel's global shortcuts through the desktop portal's GlobalShortcuts interface and
 * keeps the chosen keys in the settings. The stored keys are loaded first, then the portal is
 * asked for its version, and if it can bind, a session is created in which the stored shortcuts
 * are listed or bound. Each step is an asynchronous request whose Response signal leads to the
 * next, with m_pending telling which step is awaited and m_requestPath which request may answer
 * it. Results end in settle, which updates the states and tells listeners. When the session ends,
 * it is made anew after a pause; when the portal changes hands, everything asked of the old one is
 * dropped and the questions start over.
 */
#include "platform/portal/PortalGlobalShortcuts.h"

#include "platform/ShortcutKeys.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QKeySequence>
#include <QSettings>

namespace quadrel {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString registryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");

/// One element of the portal's a(sa{sv}) lists of shortcuts.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Writes the fields in the order of the D-Bus structure (sa{sv}); the reading operator below has
// to keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// The constructor reads under this key and setBinding writes and removes under it, so a change of
// the prefix loses the keys people have stored.
QString settingsKey(const QString& identifier) {
    return QStringLiteral("shortcuts/") + identifier;
}

/// What the desktop shows beside each shortcut it binds.
QString descriptionOf(const QString& identifier) {
    if (identifier == QLatin1String("openPicker"))
        return QStringLiteral("Open Quadrel's picker");
    if (identifier == QLatin1String("quickSplit"))
        return QStringLiteral("Split the two most recent windows with Quadrel");
    if (identifier == QLatin1String("repeatLastSplit"))
        return QStringLiteral("Repeat Quadrel's last split");
    return identifier;
}

/// The key's name among xkbcommon's key symbols, for the keys a person
/// binds; empty for others.
QString keyName(Qt::Key key) {
    // Letters give the lower-case symbol, since Shift is named apart in the trigger: Qt::Key_D
    // becomes "d", not "D".
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    // Qt numbers the function keys in a row, so F12 lies 11 after F1 and gives "F12".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    static const QHash<int, QString> named{
        {Qt::Key_Left, QStringLiteral("Left")},
        {Qt::Key_Right, QStringLiteral("Right")},
        {Qt::Key_Up, QStringLiteral("Up")},
        {Qt::Key_Down, QStringLiteral("Down")},
        {Qt::Key_Home, QStringLiteral("Home")},
        {Qt::Key_End, QStringLiteral("End")},
        {Qt::Key_PageUp, QStringLiteral("Page_Up")},
        {Qt::Key_PageDown, QStringLiteral("Page_Down")},
        {Qt::Key_Insert, QStringLiteral("Insert")},
        {Qt::Key_Delete, QStringLiteral("Delete")},
        {Qt::Key_Escape, QStringLiteral("Escape")},
        {Qt::Key_Return, QStringLiteral("Return")},
        {Qt::Key_Enter, QStringLiteral("KP_Enter")},
        {Qt::Key_Tab, QStringLiteral("Tab")},
        {Qt::Key_Backspace, QStringLiteral("BackSpace")},
        {Qt::Key_Space, QStringLiteral("space")},
        {Qt::Key_Print, QStringLiteral("Print")},
        {Qt::Key_Pause, QStringLiteral("Pause")},
        {Qt::Key_Menu, QStringLiteral("Menu")},
        {Qt::Key_Comma, QStringLiteral("comma")},
        {Qt::Key_Period, QStringLiteral("period")},
        {Qt::Key_Minus, QStringLiteral("minus")},
        {Qt::Key_Equal, QStringLiteral("equal")},
        {Qt::Key_Slash, QStringLiteral("slash")},
        {Qt::Key_Backslash, QStringLiteral("backslash")},
        {Qt::Key_Semicolon, QStringLiteral("semicolon")},
        {Qt::Key_Apostrophe, QStringLiteral("apostrophe")},
        {Qt::Key_BracketLeft, QStringLiteral("bracketleft")},
        {Qt::Key_BracketRight, QStringLiteral("bracketright")},
        {Qt::Key_QuoteLeft, QStringLiteral("grave")},
    };
    // A key not in the table gives an empty string, which triggerOf takes as having no trigger.
    return named.value(key);
}

// Qt::Key_unknown counts as a modifier too, so that setBinding refuses it like a combination
// without a real key.
bool isModifierKey(Qt::Key key) {
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R ||
           key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

} // namespace

} // namespace quadrel

Q_DECLARE_METATYPE(quadrel::PortalShortcut)

namespace quadrel {

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, QSettings& settings,
                                             QString fallbackNote, QString appId, QObject* parent)
    : GlobalShortcuts(parent)
    , m_bus(std::move(bus))
    , m_settings(settings)
    , m_fallbackNote(std::move(fallbackNote))
    , m_appId(std::move(appId)) {
    // Qt D-Bus can only marshal custom types it has been told of, and the list is a type of its
    // own beside its element. Both must be known before bindShortcuts puts the list into a call.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Only the known identifiers are read; other keys under the same prefix are ignored.
    for (const QString& identifier : identifiers())
        if (const QString text = m_settings.value(settingsKey(identifier)).toString();
            !text.isEmpty())
            m_bindings.insert(identifier, text);
    if (!m_bus.isConnected()) {
        // Queued, because nobody can be connected to this object's signals while it is still being
        // constructed.
        QMetaObject::invokeMethod(
            this, [this] { emit portalChecked(false); }, Qt::QueuedConnection);
        return;
    }
    // Connected once for every session, on the portal's own object; shortcutActivated sorts out
    // the signals by the session they name.
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(shortcutActivated(QDBusMessage)));
    // A portal that stops takes its sessions along; the next one binds anew.
    m_portalOwner = new QDBusServiceWatcher(portalService, m_bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_portalOwner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& before, const QString& now) {
                portalOwnerChanged(before, now);
            });
    m_rebinding.setSingleShot(true);
    connect(&m_rebinding, &QTimer::timeout, this, [this] {
        // By the time the pause is over, the portal may be gone or setBinding may have begun a
        // session of its own; binding again would then get in its way.
        if (m_portal && m_session.isEmpty() && m_pending == Pending::none)
            bindStored();
    });
    askPortal();
}

void PortalGlobalShortcuts::askPortal() {
    if (m_appId.isEmpty()) {
        readPortalVersion();
        return;
    }
    // Before anything else is asked of the portal, which names the program
    // by what it knows at its first question. Whatever it answers, the
    // version is read next.
    QDBusMessage registration = QDBusMessage::createMethodCall(
        portalService, portalPath, registryInterface, QStringLiteral("Register"));
    registration.setArguments({m_appId, QVariantMap()});
    // Set already for the registration, since this call may itself start the portal.
    // portalOwnerChanged then sees a question under way and does not ask a second time.
    m_versionAsked = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(registration), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        readPortalVersion();
    });
}

void PortalGlobalShortcuts::readPortalVersion() {
    // The portal starts on demand, and says through the interface's version
    // whether the desktop behind it binds shortcuts at all.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    ask.setArguments({shortcutsInterface, QStringLiteral("version")});
    m_versionAsked = true;
    // The watcher is a child of this object, so the answer is not delivered once the object is
    // gone. It deletes itself later because it is still emitting when the handler runs.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_versionAsked = false;
        portalVersionRead(w->reply());
    });
}

// Three cases arrive here: a start ("" to ":1.5"), a stop (":1.5" to "") and a replacement (":1.5"
// to ":1.9"). Only a start leaves the present state alone; the other two clear it.
void PortalGlobalShortcuts::portalOwnerChanged(const QString& before, const QString& now) {
    // A portal started on demand by the question above is answering it.
    if (!now.isEmpty() && before.isEmpty()) {
        if (!m_versionAsked)
            askPortal();
        return;
    }
    // Whatever was asked of the old portal is not answered any more.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(portalService, m_requestPath, requestInterface, QStringLiteral("Response"),
                         this, SLOT(requestAnswered(QDBusMessage)));
    m_requestPath.clear();
    // Sessions still being created went away with the old portal, so there is nothing left to
    // close.
    m_staleSessionRequests.clear();
    m_pending = Pending::none;
    // Only listening stops here. No Close is sent, as closeSession would do, because the session's
    // owner no longer exists.
    followSession(std::exchange(m_session, {}), false);
    m_rebinding.stop();
    m_rebindingPauses.reset();
    // Asked again of the portal that comes (one started on demand, too).
    settle(BindingResult::interrupted);
    // A portal that starts again knows the program no more.
    if (!now.isEmpty() && !m_versionAsked)
        askPortal();
}

void PortalGlobalShortcuts::followSession(const QString& session, bool follow) {
    if (session.isEmpty())
        return;
    // Disconnecting works only with the very arguments used to connect, so the two calls must
    // change together.
    if (follow)
        m_bus.connect(portalService, session, sessionInterface, QStringLiteral("Closed"), this,
                      SLOT(sessionClosed(QDBusMessage)));
    else
        m_bus.disconnect(portalService, session, sessionInterface, QStringLiteral("Closed"), this,
                         SLOT(sessionClosed(QDBusMessage)));
}

void PortalGlobalShortcuts::sessionClosed(const QDBusMessage& closed) {
    // A Closed signal still on its way from a session already let go must not end the present one.
    if (m_session.isEmpty() || closed.path() != m_session)
        return;
    sessionEnded();
}

// The portal still runs but has ended the session. The shortcuts count as interrupted until the
// timer's bindStored has brought a new answer; the pauses are reset once a listing matches or a
// binding succeeds.
void PortalGlobalShortcuts::sessionEnded() {
    followSession(std::exchange(m_session, {}), false);
    settle(BindingResult::interrupted);
    m_rebinding.start(m_rebindingPauses.next());
}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
    closeSession();
}

// Turns Qt's text into the portal's trigger form: "Ctrl+Shift+D" becomes "CTRL+SHIFT+d". A
// sequence of several combinations, such as "Ctrl+K, Ctrl+C", or a key without a known name gives
// an empty string.
QString PortalGlobalShortcuts::triggerOf(const QString& portableText) {
    const QKeySequence keys = QKeySequence::fromString(portableText, QKeySequence::PortableText);
    if (keys.count() != 1)
        return {};
    const QString key = keyName(keys[0].key());
    if (key.isEmpty())
        return {};
    const Qt::KeyboardModifiers held = keys[0].keyboardModifiers();
    QStringList parts;
    const std::pair<Qt::KeyboardModifier, const char*> names[] = {{Qt::ControlModifier, "CTRL"},
                                                                  {Qt::AltModifier, "ALT"},
                                                                  {Qt::ShiftModifier, "SHIFT"},
                                                                  {Qt::MetaModifier, "LOGO"}};
    for (const auto& [modifier, name] : names)
        if (held & modifier)
            parts << QLatin1String(name);
    parts << key;
    return parts.join(u'+');
}

void PortalGlobalShortcuts::portalVersionRead(const QDBusMessage& reply) {
    // An error reply, as from a desktop without the interface, counts as no portal, and so does a
    // version that reads as 0.
    m_portal = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
               reply.arguments().front().value<QDBusVariant>().variant().toUInt() >= 1;
    emit portalChecked(m_portal);
    // The point where keys loaded from the settings are first put in force, and again after a
    // portal has restarted.
    if (m_portal && !m_bindings.isEmpty())
        bindStored();
}

QString PortalGlobalShortcuts::binding(const QString& identifier) const {
    return m_bindings.value(identifier);
}

// An identifier without a binding reports bound, as does one the portal has not answered for yet;
// neither is a failure to show.
GlobalShortcuts::BindingResult PortalGlobalShortcuts::state(const QString& identifier) const {
    if (!m_bindings.contains(identifier))
        return BindingResult::bound;
    return m_states.value(identifier, BindingResult::bound);
}

QString PortalGlobalShortcuts::desktopBindingNote() const {
    return m_portal ? QString() : m_fallbackNote;
}

// Checks, stores and announces the keys at once, then starts the binding. A return of bound
// therefore means that they were accepted here; a refusal by the desktop comes later through
// stateChanged.
GlobalShortcuts::BindingResult PortalGlobalShortcuts::setBinding(const QString& identifier,
                                                                 const QString& sequence) {
    if (!identifiers().contains(identifier) || !m_portal)
        return BindingResult::unavailable;
    if (sequence.trimmed().isEmpty()) {
        // Clearing what is already clear returns before bindStored, which would needlessly close a
        // working session.
        if (!m_bindings.remove(identifier))
            return BindingResult::bound;
        m_states.remove(identifier);
        m_settings.remove(settingsKey(identifier));
        emit bindingChanged(identifier);
        emit stateChanged(identifier);
        // Makes bindInSession bind the new set outright instead of asking what the desktop kept.
        m_changedSinceBound = true;
        bindStored();
        return BindingResult::bound;
    }
    const QKeySequence keys = QKeySequence::fromString(sequence, QKeySequence::PortableText);
    if (keys.count() != 1 || isModifierKey(keys[0].key()))
        return BindingResult::needsNonModifierKey;
    if (needsModifier(keys[0]))
        return BindingResult::needsModifier;
    // Normalized text, so that "ctrl+d" and "Ctrl+D" are stored alike and the comparisons below
    // find them equal.
    const QString text = keys.toString(QKeySequence::PortableText);
    // The same keys again change nothing while they are in force. After a failure they go on from
    // here, so setting them once more tries the binding again.
    if (m_bindings.value(identifier) == text && state(identifier) == BindingResult::bound)
        return BindingResult::bound;
    // The same combination cannot start two commands: it moves to this one.
    for (const QString& other : identifiers())
        if (other != identifier && m_bindings.value(other) == text) {
            m_bindings.remove(other);
            m_states.remove(other);
            m_settings.remove(settingsKey(other));
            emit bindingChanged(other);
        }
    m_bindings.insert(identifier, text);
    // Assumed bound until the portal answers; settle then emits stateChanged only if the answer
    // differs.
    m_states.insert(identifier, BindingResult::bound);
    m_settings.setValue(settingsKey(identifier), text);
    emit bindingChanged(identifier);
    m_changedSinceBound = true;
    bindStored();
    return BindingResult::bound;
}

// Each binding gets a fresh session, so the old one is closed first. From here the path is
// CreateSession, requestAnswered, bindInSession.
void PortalGlobalShortcuts::bindStored() {
    closeSession();
    if (m_bindings.isEmpty()) {
        m_pending = Pending::none;
        return;
    }
    // The counter is shared with the request tokens in ask, so no number comes up twice: after 4,
    // the session gets "quadrel5" and its request "quadrel_request6".
    const QString token = QStringLiteral("quadrel%1").arg(++m_tokens);
    ask(Pending::session, QStringLiteral("CreateSession"), {},
        {{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), token}});
}

// After a change made here the desktop's list would be out of date, so binding comes at once.
// Otherwise the list is asked for, and requestAnswered compares it with the stored shortcuts.
void PortalGlobalShortcuts::bindInSession() {
    if (m_changedSinceBound) {
        bindShortcuts();
        return;
    }
    ask(Pending::listing, QStringLiteral("ListShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session))}, {});
}

void PortalGlobalShortcuts::bindShortcuts() {
    QList<PortalShortcut> shortcuts;
    // All stored shortcuts go into one call, in the order of identifiers().
    for (const QString& identifier : identifiers()) {
        if (!m_bindings.contains(identifier))
            continue;
        QVariantMap properties{{QStringLiteral("description"), descriptionOf(identifier)}};
        // Without a trigger the shortcut is still offered, and the desktop or the person chooses
        // its keys.
        if (const QString trigger = triggerOf(m_bindings.value(identifier)); !trigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), trigger);
        shortcuts.append({identifier, properties});
    }
    ask(Pending::binding, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
         QString()},
        {});
}

void PortalGlobalShortcuts::ask(Pending kind, const QString& method, QVariantList arguments,
                                const QVariantMap& options) {
    // The answer comes as a signal on a request object whose path follows
    // from this connection's name and the token: listened to before asking.
    const QString token = QStringLiteral("quadrel_request%1").arg(++m_tokens);
    // The portal builds the path from the unique name without its colon and with dots as
    // underscores: ":1.42" becomes "1_42", and the path ends in "/1_42/quadrel_request7".
    const QString sender = m_bus.baseService().mid(1).replace(u'.', u'_');
    const QString path =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    // A CreateSession still unanswered may yet produce a session. Its path moves to the stale list
    // and m_requestPath is emptied, so that listen does not disconnect it and requestAnswered can
    // close that session when it comes.
    if (m_pending == Pending::session && !m_requestPath.isEmpty()) {
        m_staleSessionRequests << m_requestPath;
        m_requestPath.clear();
    }
    // Moves the one current subscription to another path; an empty path only ends it.
    auto listen = [this](const QString& requestPath) {
        if (!m_requestPath.isEmpty())
            m_bus.disconnect(portalService, m_requestPath, requestInterface,
                             QStringLiteral("Response"), this, SLOT(requestAnswered(QDBusMessage)));
        m_requestPath = requestPath;
        if (!requestPath.isEmpty())
            m_bus.connect(portalService, requestPath, requestInterface, QStringLiteral("Response"),
                          this, SLOT(requestAnswered(QDBusMessage)));
    };
    listen(path);
    m_pending = kind;
    QVariantMap withToken = options;
    withToken.insert(QStringLiteral("handle_token"), token);
    // The options map is the last argument of each portal method called through here, so it is
    // appended after the caller's own arguments.
    arguments.append(withToken);
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, listen](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // A late reply to a request that has been replaced must touch neither the new path
                // nor m_pending.
                if (m_requestPath != path)
                    return; // asked again since
                const QDBusMessage reply = w->reply();
                // A failed call brings no Response signal, so the listening ends and the outcome
                // is decided here.
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
                    listen({});
                    // A portal that cannot list binds all the same.
                    if (std::exchange(m_pending, Pending::none) == Pending::listing) {
                        bindShortcuts();
                        return;
                    }
                    settle(BindingResult::unavailable);
                    return;
                }
                // Older portals name a request object of their own choosing.
                const QString named = reply.arguments().front().value<QDBusObjectPath>().path();
                if (!named.isEmpty() && named != path)
                    listen(named);
            });
}

namespace {

/// The session a CreateSession's results name: a string by the interface,
/// an object path from some portals.
QString sessionIn(const QVariantMap& results) {
    // Results without a handle give an empty string, which both callers check for.
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    return handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
               ? handle.value<QDBusObjectPath>().path()
               : handle.toString();
}

} // namespace

// Takes each Response signal: first those of replaced CreateSession requests, then the current
// request's, which is handled by the step that was pending. Signals from any other path are
// dropped.
void PortalGlobalShortcuts::requestAnswered(const QDBusMessage& response) {
    if (response.arguments().size() != 2)
        return;
    const uint code = response.arguments().at(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(response.arguments().at(1));
    if (m_staleSessionRequests.removeOne(response.path())) {
        m_bus.disconnect(portalService, response.path(), requestInterface,
                         QStringLiteral("Response"), this, SLOT(requestAnswered(QDBusMessage)));
        // Nobody uses this session any more, so it is closed at once; a code other than 0 means
        // that none was created.
        if (const QString stale = sessionIn(results); code == 0 && !stale.isEmpty())
            m_bus.asyncCall(QDBusMessage::createMethodCall(portalService, stale, sessionInterface,
                                                           QStringLiteral("Close")));
        return;
    }
    if (response.path() != m_requestPath)
        return;
    // Cleared before the branches, since bindShortcuts and bindInSession set the next step through
    // ask.
    const Pending answered = std::exchange(m_pending, Pending::none);
    const auto namedIn = [](const QVariantMap& answer) {
        QStringList named;
        const QVariant list = answer.value(QStringLiteral("shortcuts"));
        // Qt hands over a nested custom type as an undecoded QDBusArgument. When the results hold
        // no such list, no shortcut is named.
        if (list.metaType() == QMetaType::fromType<QDBusArgument>())
            for (const PortalShortcut& shortcut : qdbus_cast<QList<PortalShortcut>>(list))
                named << shortcut.id;
        return named;
    };
    if (answered == Pending::listing) {
        // The shortcuts the desktop kept are in force as they are, when
        // they are the stored ones; otherwise they are bound anew.
        QStringList listed = namedIn(results);
        QStringList stored = m_bindings.keys();
        // Sorted, because only the set matters: "quickSplit, openPicker" matches "openPicker,
        // quickSplit". The identifiers alone are compared, not their keys.
        listed.sort();
        stored.sort();
        if (code != 0 || listed != stored) {
            bindShortcuts();
            return;
        }
        m_rebindingPauses.reset();
        // Both lists are equal here, so each stored shortcut is settled as bound.
        settle(BindingResult::unavailable, listed);
        return;
    }
    if (answered == Pending::binding) {
        // The shortcuts the desktop names are bound, whatever the code:
        // GNOME 48's portal answers a binding that worked with an unset one.
        const QStringList bound = namedIn(results);
        m_changedSinceBound = false;
        if (!bound.isEmpty())
            m_rebindingPauses.reset();
        // If openPicker and quickSplit are stored and the desktop names only openPicker, that one
        // becomes bound and quickSplit unavailable.
        settle(BindingResult::unavailable, bound);
        return;
    }
    // Listings and bindings have returned above, each with its own view of the code; what is left
    // is the answer to CreateSession.
    if (code != 0) {
        settle(BindingResult::unavailable);
        return;
    }
    if (answered == Pending::session) {
        m_session = sessionIn(results);
        if (m_session.isEmpty()) {
            settle(BindingResult::unavailable);
            return;
        }
        // Followed before anything is bound, so that a session the desktop ends during the binding
        // is noticed too.
        followSession(m_session, true);
        bindInSession();
    }
}

void PortalGlobalShortcuts::shortcutActivated(const QDBusMessage& activation) {
    const QVariantList arguments = activation.arguments();
    // The first two arguments are the session and the shortcut's identifier. Signals of a session
    // that was replaced or closed are ignored.
    if (m_session.isEmpty() || arguments.size() < 2 ||
        arguments.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    const QString identifier = arguments.at(1).toString();
    // A shortcut removed here, or one that is not in force by its last answer, does not start its
    // command even if the desktop still reports it.
    if (m_bindings.contains(identifier) && state(identifier) == BindingResult::bound)
        emit released(identifier);
}

void PortalGlobalShortcuts::closeSession() {
    // A retry still waiting would otherwise open another session after this one was closed on
    // purpose.
    m_rebinding.stop();
    if (m_session.isEmpty())
        return;
    // Comes before the exchange below, which empties m_session, as disconnecting needs the path.
    // With m_session empty, late Activated signals are dropped.
    followSession(m_session, false);
    QDBusMessage close = QDBusMessage::createMethodCall(portalService, std::exchange(m_session, {}),
                                                        sessionInterface, QStringLiteral("Close"));
    m_bus.asyncCall(close);
}

// Gives the shortcuts named in bound the state bound and the other stored ones the given result.
// Identifiers without a binding are left out, so they get no state.
void PortalGlobalShortcuts::settle(BindingResult result, const QStringList& bound) {
    for (const QString& identifier : identifiers()) {
        if (!m_bindings.contains(identifier))
            continue;
        const BindingResult now = bound.contains(identifier) ? BindingResult::bound : result;
        // The new state is stored before the signal goes out, so a listener that calls state()
        // already sees it. An unchanged state sends nothing.
        if (std::exchange(m_states[identifier], now) != now)
            emit stateChanged(identifier);
    }
}

} // namespace quadrel
