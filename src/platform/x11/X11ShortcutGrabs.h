#pragma once

#include "platform/GlobalShortcuts.h"
#include "platform/x11/KeyCombination.h"
#include "platform/x11/X11KeyGrabber.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace quadrel {

/// The key grabs of the global shortcuts and the key events they bring, on
/// the thread this object lives on: every wait on the X server is made there.
/// Its slots are called through queued calls, in the order they were asked;
/// each `take` is answered with `taken`.
class X11ShortcutGrabs : public QObject {
    Q_OBJECT

public:
    using Result = GlobalShortcuts::BindingResult;
    /// What a failed take leaves behind.
    enum class OnFailure {
        keepPrevious, ///< the identifier's previous grabs stay in force
        keepTrying,   ///< the combination is kept, out of force, and tried again when keys move
    };

    explicit X11ShortcutGrabs(QByteArray displayName);
    ~X11ShortcutGrabs() override;

    /// Connects to the display. Until then, and without one, every take is
    /// answered `unavailable`.
    void open();
    /// Grabs `combination` for `identifier`; one already held by another
    /// identifier moves to this one.
    void take(quint64 request, const QString& identifier, const KeyCombination& combination,
              OnFailure onFailure);
    /// Gives the identifier's keys back.
    void drop(const QString& identifier);

signals:
    void taken(quint64 request, const QString& identifier,
               quadrel::GlobalShortcuts::BindingResult result);
    /// Whether a combination is in force changed without being asked
    /// (the keyboard changed, the connection broke).
    void stateChanged(const QString& identifier, quadrel::GlobalShortcuts::BindingResult result);
    void released(const QString& identifier);

private:
    struct Entry {
        KeyCombination combination;
        std::vector<X11KeyGrabber::Grab> grabs; ///< empty when not in force
    };

    Result apply(const QString& identifier, const KeyCombination& combination, OnFailure onFailure);
    Result grab(Entry& entry);
    void regrabAll();
    void processEvents();
    void scheduleEventProcessing();
    void onKeyPress(xcb_keycode_t keycode, std::uint16_t state);
    void onKeyRelease(xcb_keycode_t keycode);

    QByteArray m_displayName;
    std::unique_ptr<X11KeyGrabber> m_grabber;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QString, Entry> m_entries;
    /// The identifier whose key is down, and its key: it fires when released.
    std::optional<std::pair<QString, xcb_keycode_t>> m_held;
    bool m_processingScheduled = false;
};

} // namespace quadrel
