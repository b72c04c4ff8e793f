/*
 * Serves a made-up window list over D-Bus, so that a client can be tested with no GNOME Shell
 * running. The constructor fixes the number of windows and the shape of the listing; handleMessage
 * answers from those two values and builds the list anew for each ListWindows call.
 */
#include "StandInWindowControl.h"

#include <QDBusMetaType>
#include <QVariantMap>

namespace quadrel::test {

const QString StandInWindowControl::path = QStringLiteral("/io/github/quadrel/WindowControl");
const QString StandInWindowControl::interface = QStringLiteral("io.github.quadrel.WindowControl1");

StandInWindowControl::StandInWindowControl(int windows, Listing listing, QObject* parent)
    : QDBusVirtualObject(parent)
    , m_windows(windows)
    , m_listing(listing) {
    // Qt D-Bus can marshal these lists inside a QVariant only once their types are registered, so
    // this has to come before the first reply.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    qDBusRegisterMetaType<QList<qulonglong>>();
    qDBusRegisterMetaType<QList<int>>();
}

// Returning true, for an unknown method too, tells Qt that the message is dealt with, so Qt sends
// no error reply of its own. The call is counted before the reply goes out, so a caller that holds
// its answer finds it counted.
bool StandInWindowControl::handleMessage(const QDBusMessage& message,
                                         const QDBusConnection& connection) {
    ++m_calls;
    if (message.member() == QLatin1String("GetVersion")) {
        // unevenFields reports 2 as well: it differs from byField in the length of one array, not
        // in its interface.
        connection.send(message.createReply(
            {uint(m_listing == Listing::byWindow ? 1 : 2), QStringLiteral("43.9")}));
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
        QVariant listed = QVariant::fromValue(windows);
        // Turns the rows into one array per field: index i of each array describes the window with
        // id 1000 + i.
        if (m_listing != Listing::byWindow) {
            QList<qulonglong> ids;
            QStringList titles, applications;
            QList<int> pids, xs, ys, widths, heights;
            for (const QVariantMap& window : std::as_const(windows)) {
                ids.append(window["id"].toULongLong());
                titles.append(window["title"].toString());
                applications.append(window["application"].toString());
                pids.append(4242);
                xs.append(10);
                ys.append(40);
                widths.append(400);
                heights.append(300);
            }
            // With 3 windows this leaves 3 ids but 2 titles; with no windows the reply is the same
            // as byField's.
            if (m_listing == Listing::unevenFields && !titles.isEmpty())
                titles.removeLast();
            listed = QVariantMap{
                {"id", QVariant::fromValue(ids)},       {"title", titles},
                {"application", applications},          {"pid", QVariant::fromValue(pids)},
                {"x", QVariant::fromValue(xs)},         {"y", QVariant::fromValue(ys)},
                {"width", QVariant::fromValue(widths)}, {"height", QVariant::fromValue(heights)}};
        }
        connection.send(message.createReply({listed, QVariant::fromValue(QList<qulonglong>()),
                                             QVariant::fromValue(qulonglong(0))}));
        return true;
    }
    connection.send(
        message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                 QStringLiteral("Not offered here")));
    return true;
}

} // namespace quadrel::test
