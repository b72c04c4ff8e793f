/*
 * Holds key combinations grabbed over one X connection and turns their key events into the
 * released signal. A take passes through apply, which finds the grabs already in force, moves them
 * from another identifier or asks the server for them, and m_entries records the outcome. Events
 * reach processEvents from the socket notifier, a queued call or take itself; a press there only
 * sets m_held, and the release of the same key emits the signal. A mapping change grabs everything
 * anew and a lost connection empties all entries, both told through stateChanged.
 */
#include "platform/x11/X11ShortcutGrabs.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <algorithm>

namespace quadrel {

namespace {

Q_LOGGING_CATEGORY(grabsLog, QUADREL_APP_ID ".shortcuts")

constexpr std::uint16_t modifierBits = 0xff;

GlobalShortcuts::BindingResult resultOf(X11KeyGrabber::Failure failure) {
    switch (failure) {
    case X11KeyGrabber::Failure::heldByAnotherProgram:
        return GlobalShortcuts::BindingResult::heldByAnotherProgram;
    case X11KeyGrabber::Failure::noSuchKey:
    case X11KeyGrabber::Failure::refused:
        break;
    }
    return GlobalShortcuts::BindingResult::unavailable;
}

} // namespace

X11ShortcutGrabs::X11ShortcutGrabs(QByteArray displayName)
    : m_displayName(std::move(displayName)) {}

// Closing the connection gives every grab back.
X11ShortcutGrabs::~X11ShortcutGrabs() = default;

void X11ShortcutGrabs::open() {
    m_grabber = X11KeyGrabber::open(m_displayName);
    if (!m_grabber) {
        qCWarning(grabsLog) << "No X display for global shortcuts:" << m_displayName;
        return;
    }
    m_grabber->useKeyboardExtension();
    m_notifier = new QSocketNotifier(m_grabber->fileDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ShortcutGrabs::processEvents);
    scheduleEventProcessing();
}

X11ShortcutGrabs::Result X11ShortcutGrabs::grab(Entry& entry) {
    if (!m_grabber || m_grabber->isBroken())
        return Result::unavailable;
    X11KeyGrabber::Result result = m_grabber->grab(entry.combination);
    if (result.failure)
        return resultOf(*result.failure);
    entry.grabs = std::move(result.grabs);
    return Result::bound;
}

void X11ShortcutGrabs::take(quint64 request, const QString& identifier,
                            const KeyCombination& combination, OnFailure onFailure) {
    const Result result = apply(identifier, combination, onFailure);
    // A grab waits for the server's answer, behind the events sent before it:
    // they are told first.
    processEvents();
    emit taken(request, identifier, result);
}

X11ShortcutGrabs::Result X11ShortcutGrabs::apply(const QString& identifier,
                                                 const KeyCombination& combination,
                                                 OnFailure onFailure) {
    const auto current = m_entries.constFind(identifier);
    // An entry without grabs is out of force, so asking for it again goes on to a new attempt.
    if (current != m_entries.constEnd() && current->combination == combination &&
        !current->grabs.empty())
        return Result::bound;
    // The same combination cannot start two actions: it moves to this one.
    Entry replacement{combination, {}};
    Result result = Result::bound;
    QString previousOwner;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it.key() != identifier && it->combination == combination)
            previousOwner = it.key();
    // Moved grabs need no request to the server, so the keys stay grabbed throughout and this
    // branch cannot fail.
    if (!previousOwner.isEmpty() && !m_entries[previousOwner].grabs.empty())
        replacement.grabs = std::exchange(m_entries[previousOwner].grabs, {});
    else
        result = grab(replacement);

    if (result != Result::bound) {
        if (onFailure == OnFailure::keepTrying)
            m_entries.insert(identifier, replacement);
        return result;
    }
    if (!previousOwner.isEmpty())
        m_entries.remove(previousOwner);
    // A key pressed for the old combination must not fire the new one on release.
    if (m_held && m_held->first == identifier)
        m_held.reset();
    auto previous = m_entries.find(identifier);
    if (previous != m_entries.end() && m_grabber) {
        // Two symbols can share a key ("Ctrl+Shift+1" and "Ctrl+!"): keep what
        // the new combination holds.
        std::erase_if(previous->grabs, [&](const X11KeyGrabber::Grab& held) {
            return std::ranges::find(replacement.grabs, held) != replacement.grabs.end();
        });
        // Old keys go back only once the new ones are secured; a failed take has returned before
        // this.
        m_grabber->ungrab(previous->grabs);
    }
    m_entries.insert(identifier, std::move(replacement));
    return Result::bound;
}

void X11ShortcutGrabs::drop(const QString& identifier) {
    const auto found = m_entries.constFind(identifier);
    if (found == m_entries.constEnd())
        return;
    if (m_grabber)
        m_grabber->ungrab(found->grabs);
    m_entries.erase(found);
    if (m_held && m_held->first == identifier)
        m_held.reset();
}

// Needs a grabber. The old grabs are all released before a new one is asked for: if one entry
// moves from key 10 to 11 and another from 11 to 10, ungrabbing in the same loop would take away a
// key just grabbed.
void X11ShortcutGrabs::regrabAll() {
    // The keys behind the symbols, or the modifier bits, may have moved.
    for (const Entry& entry : std::as_const(m_entries))
        m_grabber->ungrab(entry.grabs);
    m_held.reset();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        it->grabs.clear();
        emit stateChanged(it.key(), grab(*it));
    }
    scheduleEventProcessing();
}

void X11ShortcutGrabs::scheduleEventProcessing() {
    // Events that arrived while waiting for a reply sit in xcb's queue, where
    // the socket notifier does not see them.
    if (!m_grabber || m_processingScheduled)
        return;
    m_processingScheduled = true;
    QMetaObject::invokeMethod(this, &X11ShortcutGrabs::processEvents, Qt::QueuedConnection);
}

void X11ShortcutGrabs::processEvents() {
    // Cleared before the events are read, so that work done below can queue another pass.
    m_processingScheduled = false;
    if (!m_grabber)
        return;
    bool mappingChanged = false;
    while (auto event = m_grabber->nextEvent()) {
        // The top bit marks events sent by another client; without the mask, 0x82 would not match
        // XCB_KEY_PRESS, which is 2.
        switch (event->response_type & ~0x80) {
        case XCB_KEY_PRESS: {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event.get());
            onKeyPress(press->detail, press->state);
            break;
        }
        case XCB_KEY_RELEASE:
            onKeyRelease(reinterpret_cast<xcb_key_release_event_t*>(event.get())->detail);
            break;
        default:
            if (m_grabber->isMappingChange(event.get()))
                mappingChanged = true;
            break;
        }
    }
    // The notifier doubles as the mark that the loss is still to be told; once it is null, later
    // calls skip this.
    if (m_grabber->isBroken() && m_notifier) {
        qCWarning(grabsLog) << "The X server closed the connection of the global shortcuts";
        m_notifier->setEnabled(false);
        m_notifier = nullptr;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            it->grabs.clear();
            emit stateChanged(it.key(), Result::unavailable);
        }
        return;
    }
    // However many mapping changes were read, the keys are grabbed anew once, after the reload.
    if (mappingChanged) {
        m_grabber->reloadMapping();
        regrabAll();
    }
}

void X11ShortcutGrabs::onKeyPress(xcb_keycode_t keycode, std::uint16_t state) {
    // The state also carries pointer buttons above the modifiers: 0x0104, Control with button 1,
    // becomes 0x04 and can match a stored grab.
    const X11KeyGrabber::Grab pressed{keycode, std::uint16_t(state & modifierBits)};
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (std::ranges::find(it->grabs, pressed) != it->grabs.end()) {
            // One press is remembered at a time; a second grabbed key replaces it, and the first
            // then fires nothing.
            m_held = std::pair{it.key(), keycode};
            return;
        }
    }
}

void X11ShortcutGrabs::onKeyRelease(xcb_keycode_t keycode) {
    // Only the keycode counts, so letting go of Ctrl before the key still fires.
    if (!m_held || m_held->second != keycode)
        return;
    const QString identifier = m_held->first;
    m_held.reset();
    emit released(identifier);
}

} // namespace quadrel
