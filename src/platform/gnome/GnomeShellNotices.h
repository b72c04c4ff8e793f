#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

namespace quadrel {

/// What the session bus tells Quadrel of GNOME Shell, without asking: who
/// runs the Shell, whether Quadrel's connection owns Quadrel's name, and the
/// extension's notices. A notice counts only when it comes from the Shell's
/// connection (anyone may send Quadrel a signal that names that path).
/// Main thread only; nothing here waits for another program.
class GnomeShellNotices : public QObject {
    Q_OBJECT

public:
    /// `shellOwner`: the Shell's unique name when Quadrel connected (empty:
    /// none); `ownsCallerName`: whether `bus` owned Quadrel's name then.
    GnomeShellNotices(QDBusConnection bus, const QString& shellOwner, bool ownsCallerName,
                      QObject* parent = nullptr);

    bool ownsCallerName() const { return m_ownsCallerName; }

signals:
    /// The Shell came or went, or the extension started or is stopping:
    /// whether it answers is to be asked again (false: it will not).
    void extensionMayHaveChanged(bool mayAnswer);
    /// Quadrel's connection has Quadrel's name now, or lost it to another.
    void callerNameChanged(bool owned);
    void focusChanged(qulonglong window);
    void windowClosed(qulonglong window);
    void monitorsChanged();

private slots:
    void heard(const QDBusMessage& message);

private:
    /// `name` is owned by `owner` now (empty: by nobody).
    void ownerSeen(const QString& name, const QString& owner);

    QDBusConnection m_bus;
    QString m_shellOwner;
    bool m_ownsCallerName;
    QDBusServiceWatcher m_names;
};

} // namespace quadrel
