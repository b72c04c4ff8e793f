#pragma once

#include "platform/GlobalShortcuts.h"
#include "platform/x11/KeyCombination.h"
#include "platform/x11/X11KeyGrabber.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

class QSettings;
class QSocketNotifier;

namespace quadrel {

/// The three global shortcuts as passive key grabs on the root window of an
/// X display. Bindings are read from the settings and grabbed at once; one
/// that cannot be grabbed, or a bare key that an earlier version let through,
/// then stays stored, and `state` says why it is not in force. A held
/// combination fires once, when it is released.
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
        std::vector<X11KeyGrabber::Grab> grabs; ///< empty when not in force
        BindingResult state = BindingResult::bound;
    };

    static QString settingsKey(const QString& identifier);
    BindingResult take(Binding& binding);
    void setState(const QString& identifier, BindingResult state);
    void regrabAll();
    void processEvents();
    void scheduleEventProcessing();
    void onKeyPress(xcb_keycode_t keycode, std::uint16_t state);
    void onKeyRelease(xcb_keycode_t keycode);

    QSettings& m_settings;
    std::unique_ptr<X11KeyGrabber> m_grabber;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QString, Binding> m_bindings;
    /// The binding whose key is down, and its key: it fires when released.
    std::optional<std::pair<QString, xcb_keycode_t>> m_held;
    bool m_processingScheduled = false;
};

} // namespace quadrel
