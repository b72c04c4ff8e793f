#include "platform/gnome/GnomeShellBus.h"

#include <QDBusMessage>

#include <algorithm>

namespace quadrel {

const QString GnomeShellBus::service = QStringLiteral("io.github.quadrel.WindowControl");
const QString GnomeShellBus::path = QStringLiteral("/io/github/quadrel/WindowControl");
const QString GnomeShellBus::interface = QStringLiteral("io.github.quadrel.WindowControl1");

namespace {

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
        error == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return WindowFailure::unavailable;
    return WindowFailure::refused;
}

} // namespace

WindowResult<QVariantList> GnomeShellBus::call(const QDBusConnection& bus, const QString& method,
                                               const QVariantList& arguments, Deadline deadline) {
    if (!bus.isConnected())
        return WindowFailure::unavailable;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Never activated: the extension is there or it is not.
    message.setAutoStartService(false);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const int timeout = int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 1, 60000));
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeout);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return reply.arguments();
    if (reply.type() == QDBusMessage::ErrorMessage)
        return failureOf(reply.errorName());
    return WindowFailure::timedOut;
}

} // namespace quadrel
