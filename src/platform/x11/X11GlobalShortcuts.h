#pragma once

#include "platform/GlobalShortcuts.h"
#include "platform/x11/KeyCombination.h"

#include <QByteArray>
#include <QHash>
#include <QThread>

class QSettings;

namespace quadrel {

class X11ShortcutGrabs;

/// The three global shortcuts as passive key grabs on the root window of an
/// X display. Bindings are read from the settings and asked for at once; one
/// that cannot be grabbed, or a bare key that an earlier version let through,
/// then stays stored, and `state` says why it is not in force. A held
/// combination fires once, when it is released. The grabs are made on a
/// thread of their own: a new binding is answered once the X server answers.
class X11GlobalShortcuts : public GlobalShortcuts {
    Q_OBJECT

public:
    /// Connects to `displayName` (DISPLAY when empty) with a connection of its
    /// own. Without a display every binding stays stored and `unavailable`.
    X11GlobalShortcuts(QSettings& settings, const QByteArray& displayName,
                       QObject* parent = nullptr);
    ~X11GlobalShortcuts() override;

    QString binding(const QString& identifier) const override;
    BindingResult setBinding(const QString& identifier, const QString& sequence) override;

    BindingResult state(const QString& identifier) const override;

private:
    struct Binding {
        QString text;
        KeyCombination combination;
        BindingResult state = BindingResult::pending;
    };
    /// A binding asked of the grabs and not answered yet.
    struct Request {
        QString identifier;
        QString text;
        KeyCombination combination;
        bool atStart = false;
    };

    static QString settingsKey(const QString& identifier);
    quint64 ask(const Request& request);
    void onTaken(quint64 request, const QString& identifier, BindingResult result);
    void setState(const QString& identifier, BindingResult state);

    QSettings& m_settings;
    QThread m_thread;
    X11ShortcutGrabs* m_grabs; ///< lives on m_thread
    QHash<QString, Binding> m_bindings;
    QHash<quint64, Request> m_requests;
    /// The first request still to be answered for an identifier that was
    /// cleared since: answers to earlier ones are out of date.
    QHash<QString, quint64> m_clearedBefore;
    quint64 m_nextRequest = 1;
};

} // namespace quadrel
