#include "StandInWindowControl.h"

#include <QDBusMetaType>
#include <QVariantMap>

namespace quadrel::test {

const QString StandInWindowControl::path = QStringLiteral("/io/github/quadrel/WindowControl");
const QString StandInWindowControl::interface = QStringLiteral("io.github.quadrel.WindowControl1");

StandInWindowControl::StandInWindowControl(int windows, QObject* parent)
    : QDBusVirtualObject(parent)
    , m_windows(windows) {
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

bool StandInWindowControl::handleMessage(const QDBusMessage& message,
                                         const QDBusConnection& connection) {
    ++m_calls;
    if (message.member() == QLatin1String("GetVersion")) {
        connection.send(message.createReply({uint(1), QStringLiteral("43.9")}));
        return true;
    }
    if (message.member() == QLatin1String("ListWindows")) {
        QList<QVariantMap> windows;
        for (int i = 0; i < m_windows; ++i)
            windows.append({{"id", qulonglong(1000 + i)},
                            {"title", QStringLiteral("Made up %1").arg(i)},
                            {"application", QStringLiteral("made-up")},
                            {"pid", 4242},
                            {"x", 10},
                            {"y", 40},
                            {"width", 400},
                            {"height", 300}});
        connection.send(message.createReply({QVariant::fromValue(windows),
                                             QVariant::fromValue(QList<qulonglong>()),
                                             QVariant::fromValue(qulonglong(0))}));
        return true;
    }
    connection.send(
        message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                 QStringLiteral("Not offered here")));
    return true;
}

} // namespace quadrel::test
