/*
 * Plays the portal's side of the conversation: every call at or below the portal's path arrives in
 * one handler, is logged, and is answered as the public fields say at that moment. A request that
 * is not refused at once gets two answers, a reply carrying its request path and later a Response
 * signal on that path. Granted bindings are remembered by session and, if the desktop keeps them,
 * for the program as a whole; listing reads them back from there. Presses and closed sessions are
 * signals the test sends itself, outside any request.
 */
#include "StandInPortal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QTimer>

namespace quadrel::test {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

/// An element of the a(sa{sv}) the portal answers with.
struct BoundShortcut {
    QString id;
    QVariantMap properties;
};

// The order and nesting here make the wire type (sa{sv}); the reading operator below must mirror
// them.
QDBusArgument& operator<<(QDBusArgument& argument, const BoundShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BoundShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

/// The part of a request's or session's path that names the caller.
QString senderPart(const QDBusMessage& message) {
    // A caller on the bus as ":1.42" becomes "1_42". The caller can work out the same path from
    // its own name and token, and so listen for the Response before it calls.
    return message.service().mid(1).replace(u'.', u'_');
}

} // namespace

StandInPortal::StandInPortal(QDBusConnection bus)
    : m_bus(std::move(bus)) {
    // Without both registrations Qt could not marshal the list inside a Response's results.
    qDBusRegisterMetaType<BoundShortcut>();
    qDBusRegisterMetaType<QList<BoundShortcut>>();
    // The object comes before the name, so whoever sees the name appear finds it answering.
    // SubPath brings in calls on the session objects below, such as Close.
    m_bus.registerVirtualObject(portalPath, this, QDBusConnection::SubPath);
    m_bus.registerService(portalService);
}

StandInPortal::~StandInPortal() {
    // Qt holds a named connection open after this handle is gone, so the name has to be given up
    // explicitly for clients to see the portal leave.
    m_bus.unregisterService(portalService);
    m_bus.unregisterObject(portalPath, QDBusConnection::UnregisterTree);
}

QString StandInPortal::introspect(const QString&) const {
    return {};
}

uint StandInPortal::codeOf(Answer answer) {
    // An error would also give 0, but both callers have returned by then: it is answered without a
    // Response.
    return answer == Answer::cancelled ? 1 : answer == Answer::failed ? 2 : 0;
}

void StandInPortal::respond(const QString& requestPath, uint code, const QVariantMap& results) {
    // After the call's own answer, as a portal sends it.
    QTimer::singleShot(0, this, [this, requestPath, code, results] {
        // The values were copied when the request came in, so changing the answers since has no
        // effect here. A portal destroyed first takes its pending responses with it.
        QDBusMessage response = QDBusMessage::createSignal(
            requestPath, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        response.setArguments({code, results});
        m_bus.send(response);
        ++responses;
    });
}

// Returns true once a call is answered, even with an error; on false Qt sends the caller an error
// itself.
bool StandInPortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    auto reply = [&](const QVariantList& values) {
        connection.send(message.createReply(values));
        return true;
    };
    // Logged before anything is decided, so refused calls and property reads are in the list too.
    asked << message.interface() + u'.' + member;
    if (message.interface() == QLatin1String("org.freedesktop.host.portal.Registry") &&
        member == QLatin1String("Register") && message.path() == portalPath && offersRegistry) {
        registeredAppIds << arguments.value(0).toString();
        return reply({});
    }
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
        member == QLatin1String("Get") && message.path() == portalPath) {
        if (!offersShortcuts || arguments.value(0).toString() != shortcutsInterface ||
            arguments.value(1).toString() != QLatin1String("version")) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), "No such interface"));
            return true;
        }
        // Get returns a variant, hence the wrapper; a bare uint would go out with the wrong type.
        return reply({QVariant::fromValue(QDBusVariant(uint(1)))});
    }
    if (message.interface() == QLatin1String("org.freedesktop.portal.Session") &&
        member == QLatin1String("Close")) {
        closedSessions << message.path();
        return reply({});
    }
    if (message.interface() != shortcutsInterface)
        return false;
    // The options come last in each of these methods, however many arguments precede them.
    const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(arguments.size() - 1));
    const QString requestPath =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(senderPart(message), options.value(QStringLiteral("handle_token")).toString());
    if (member == QLatin1String("CreateSession")) {
        if (sessionAnswer == Answer::error) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotAllowed"), "refused"));
            return true;
        }
        const QString session =
            QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                .arg(senderPart(message),
                     options.value(QStringLiteral("session_handle_token")).toString());
        // Recorded even if the Response then cancels or fails it; only an immediate error leaves
        // no session behind.
        sessions << session;
        reply({QVariant::fromValue(QDBusObjectPath(requestPath))});
        respond(requestPath, codeOf(sessionAnswer),
                sessionAnswer == Answer::granted
                    ? QVariantMap{{QStringLiteral("session_handle"), session}}
                    : QVariantMap{});
        return true;
    }
    if (member == QLatin1String("BindShortcuts")) {
        if (bindingAnswer == Answer::error) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotAllowed"), "refused"));
            return true;
        }
        Binding binding{arguments.value(0).value<QDBusObjectPath>().path(), {}};
        QList<BoundShortcut> bound;
        for (const BoundShortcut& shortcut :
             qdbus_cast<QList<BoundShortcut>>(arguments.value(1).value<QDBusArgument>())) {
            // The test's record holds all that was asked, the answer only what was accepted: with
            // quickSplit declined, openPicker and quickSplit are recorded but the Response names
            // openPicker alone.
            binding.shortcuts.append({shortcut.id, shortcut.properties});
            if (!declined.contains(shortcut.id))
                bound.append({shortcut.id,
                              {{QStringLiteral("description"),
                                shortcut.properties.value(QStringLiteral("description"))},
                               {QStringLiteral("trigger_description"),
                                shortcut.properties.value(QStringLiteral("preferred_trigger"))}}});
        }
        bindings << binding;
        if (bindingAnswer == Answer::granted) {
            Named named;
            for (const BoundShortcut& shortcut : std::as_const(bound))
                named.append({shortcut.id, shortcut.properties});
            // A new binding replaces the earlier set as a whole, so a shortcut missing from it is
            // no longer listed.
            m_boundIn.insert(binding.session, named);
            if (keepsShortcuts)
                m_kept = named;
        }
        reply({QVariant::fromValue(QDBusObjectPath(requestPath))});
        QVariantMap results;
        if (bindingAnswer == Answer::granted)
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        // The code and the list are independent: with grantedBindingCode at 2 the Response still
        // names the bound shortcuts.
        respond(requestPath,
                bindingAnswer == Answer::granted ? grantedBindingCode : codeOf(bindingAnswer),
                results);
        return true;
    }
    if (member == QLatin1String("ListShortcuts")) {
        if (!listsShortcuts) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), "no such method"));
            return true;
        }
        const QString session = arguments.value(0).value<QDBusObjectPath>().path();
        QList<BoundShortcut> listed;
        // Kept shortcuts are listed whichever session asks; otherwise a session that has bound
        // nothing gets an empty list.
        for (const auto& [id, properties] : keepsShortcuts ? m_kept : m_boundIn.value(session))
            listed.append({id, properties});
        reply({QVariant::fromValue(QDBusObjectPath(requestPath))});
        respond(requestPath, 0, {{QStringLiteral("shortcuts"), QVariant::fromValue(listed)}});
        return true;
    }
    return false;
}

// The session and id are sent unchecked, so a test can also press a shortcut nobody bound.
void StandInPortal::activate(const QString& session, const QString& id) {
    QDBusMessage activated =
        QDBusMessage::createSignal(portalPath, shortcutsInterface, QStringLiteral("Activated"));
    activated.setArguments(
        {QVariant::fromValue(QDBusObjectPath(session)), id, qulonglong(1000), QVariantMap{}});
    m_bus.send(activated);
}

// The signal comes from the session's own path. closedSessions is left alone, as it records only
// the sessions a client closed.
void StandInPortal::closeSession(const QString& session) {
    QDBusMessage closed = QDBusMessage::createSignal(
        session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
    closed.setArguments({QVariantMap{}});
    m_bus.send(closed);
}

} // namespace quadrel::test
