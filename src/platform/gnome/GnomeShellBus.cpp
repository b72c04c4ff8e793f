/*
 * Carries the D-Bus traffic with the Shell and the bus itself. Requests to the extension are built
 * by `message`, and `answerOf` turns each waited-for reply into its values or a `WindowFailure`.
 * Callers choose between one blocking call, a batch under one deadline, and sending without an
 * answer. The Shell's own version and the ownership of names go to other objects, so they work
 * without the extension.
 */
#include "platform/gnome/GnomeShellBus.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <algorithm>

namespace quadrel {

const QString GnomeShellBus::service = QStringLiteral("org.gnome.Shell");
const QString GnomeShellBus::path = QStringLiteral("/io/github/quadrel/WindowControl");
const QString GnomeShellBus::interface = QStringLiteral("io.github.quadrel.WindowControl1");
const QString GnomeShellBus::callerName = QStringLiteral(QUADREL_APP_ID);

namespace {

// Sorts errors by what the caller can do about them; a name not listed counts as `refused`. The
// `unavailable` group matters to `GnomePlatform::connect`, which asks the Shell itself for its
// version only after that failure.
WindowFailure failureOf(const QString& error) {
    if (error == QLatin1String("io.github.quadrel.WindowControl.Error.UnknownWindow"))
        return WindowFailure::closed;
    if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
        error == QLatin1String("org.freedesktop.DBus.Error.TimedOut"))
        return WindowFailure::timedOut;
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
        error == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return WindowFailure::unavailable;
    return WindowFailure::refused;
}

/// A bus call's timeout that ends at `deadline`.
int millisecondsUntil(GnomeShellBus::Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Kept from 1 to 60000. A deadline 40 ms past gives -40, which becomes 1: the call fails
    // quickly, where QtDBus would take a timeout of -1 as its own long default. Two minutes left
    // become 60000.
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 1, 60000));
}

// RequestName's flags and answers, as the D-Bus specification numbers them.
constexpr uint allowReplacement = 0x1;
constexpr uint replaceExisting = 0x2;
constexpr uint doNotQueue = 0x4;
constexpr uint primaryOwner = 1;
constexpr uint alreadyOwner = 4;

WindowResult<QVariantList> answerOf(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage)
        return reply.arguments();
    if (reply.type() == QDBusMessage::ErrorMessage)
        return failureOf(reply.errorName());
    // A message that is neither a reply nor an error carries no answer, and counts as one that did
    // not come in time.
    return WindowFailure::timedOut;
}

} // namespace

QDBusMessage GnomeShellBus::message(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Never activated: the extension is there or it is not.
    message.setAutoStartService(false);
    return message;
}

// Blocks the calling thread without running its event loop, for as long as the deadline leaves.
WindowResult<QVariantList> GnomeShellBus::call(const QDBusConnection& bus, const QString& method,
                                               const QVariantList& arguments, Deadline deadline) {
    if (!bus.isConnected())
        return WindowFailure::unavailable;
    return answerOf(
        bus.call(message(method, arguments), QDBus::Block, millisecondsUntil(deadline)));
}

QList<WindowResult<QVariantList>> GnomeShellBus::callEach(const QDBusConnection& bus,
                                                          const QString& method,
                                                          const QList<QVariantList>& argumentLists,
                                                          Deadline deadline) {
    if (!bus.isConnected())
        return QList<WindowResult<QVariantList>>(argumentLists.size(), WindowFailure::unavailable);
    // All calls are sent before the first is waited for, so they share the time instead of adding
    // it up: ten calls with 500 ms left take about 500 ms together, not five seconds.
    QList<QDBusPendingCall> calls;
    for (const QVariantList& arguments : argumentLists)
        calls.append(bus.asyncCall(message(method, arguments), millisecondsUntil(deadline)));
    QList<WindowResult<QVariantList>> answers;
    // Waited for in the order sent, so answer `i` belongs to argument list `i`. A call that
    // finished meanwhile returns at once, and one that fails does not stop the others.
    for (QDBusPendingCall& call : calls) {
        call.waitForFinished();
        answers.append(answerOf(call.reply()));
    }
    return answers;
}

// The pending call is dropped, so an error reply goes unnoticed, and on a closed bus nothing is
// sent.
void GnomeShellBus::send(const QDBusConnection& bus, const QString& method,
                         const QVariantList& arguments) {
    if (bus.isConnected())
        bus.asyncCall(message(method, arguments));
}

// Asks for a property of the Shell's own object rather than the extension's, so it can be answered
// while the extension is turned off.
QDBusMessage GnomeShellBus::shellVersionMessage() {
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QStringLiteral("org.gnome.Shell") << QStringLiteral("ShellVersion");
    message.setAutoStartService(false);
    return message;
}

QString GnomeShellBus::shellVersionIn(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1)
        return {};
    // `Properties.Get` wraps its value in a variant, so the string has to be taken out before it
    // is read. At most 64 characters are kept.
    QVariant value = answer.arguments().front();
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toString().left(64);
}

QString GnomeShellBus::shellVersion(const QDBusConnection& bus, Deadline deadline) {
    if (!bus.isConnected())
        return {};
    return shellVersionIn(
        bus.call(shellVersionMessage(), QDBus::Block, millisecondsUntil(deadline)));
}

// An empty string stands for a closed bus, an error and a name without an owner alike. The bus is
// given up to five seconds.
QString GnomeShellBus::ownerOf(const QDBusConnection& bus, const QString& name) {
    if (!bus.isConnected())
        return {};
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("GetNameOwner"))
                     << name,
                 QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                      : QString();
}

bool GnomeShellBus::claimCallerName(const QDBusConnection& bus, Claim claim) {
    if (!bus.isConnected())
        return false;
    // Quadrel that runs lets a brief one take the name, and is first in line
    // to have it back; a brief one takes it and waits in no line.
    const uint flags = claim == Claim::lasting ? allowReplacement : replaceExisting | doNotQueue;
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("RequestName"))
                     << callerName << flags,
                 QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    // Only answers 1 and 4 mean the name is held now; 2 (queued) and 3 (taken) give false. A
    // lasting claim that is queued therefore returns false yet stays in line and may get the name
    // later, which is why `GnomeScreens` reads again on `callerNameChanged`.
    const uint answer = reply.arguments().front().toUInt();
    return answer == primaryOwner || answer == alreadyOwner;
}

} // namespace quadrel
