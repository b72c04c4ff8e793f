#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

#include <atomic>

namespace quadrel::test {

/// Answers as the Shell extension's object does, with made-up windows: a
/// stand-in on whatever names its connection owns. GetVersion and
/// ListWindows are answered; everything else is an unknown method.
class StandInWindowControl : public QDBusVirtualObject {
    Q_OBJECT

public:
    static const QString path;
    static const QString interface;

    /// How ListWindows describes the windows: field by field (interface 2),
    /// the same with one field an array shorter than the others, or each
    /// window in a map of its own (interface 1).
    enum class Listing { byField, unevenFields, byWindow };

    explicit StandInWindowControl(int windows, Listing listing = Listing::byField,
                                  QObject* parent = nullptr);

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    /// How many calls it answered.
    int calls() const { return m_calls; }

private:
    int m_windows;
    Listing m_listing;
    std::atomic<int> m_calls = 0;
};

/// Hears every notice it is connected to (a catch-all for signals).
class HeardNotices : public QObject {
    Q_OBJECT

public:
    QStringList names;

public slots:
    void heard(const QDBusMessage& message) { names.append(message.member()); }
};

} // namespace quadrel::test
