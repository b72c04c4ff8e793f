#include "platform/x11/X11GlobalShortcuts.h"

#include "platform/ShortcutKeys.h"

#include <QKeySequence>
#include <QLoggingCategory>
#include <QSettings>
#include <QSocketNotifier>

#include <algorithm>

namespace quadrel {

namespace {

Q_LOGGING_CATEGORY(shortcutsLog, QUADREL_APP_ID ".shortcuts")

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

X11GlobalShortcuts::X11GlobalShortcuts(QSettings& settings, const QByteArray& displayName,
                                       QObject* parent)
    : GlobalShortcuts(parent)
    , m_settings(settings)
    , m_grabber(X11KeyGrabber::open(displayName)) {
    if (m_grabber) {
        m_grabber->useKeyboardExtension();
        m_notifier = new QSocketNotifier(m_grabber->fileDescriptor(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalShortcuts::processEvents);
    } else {
        qCWarning(shortcutsLog) << "No X display for global shortcuts:" << displayName;
    }
    for (const QString& identifier : identifiers()) {
        const QString text = m_settings.value(settingsKey(identifier)).toString();
        if (text.isEmpty())
            continue;
        Binding binding{text, {}, {}, BindingResult::bound};
        const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
        const auto combination = keyCombinationFrom(keys);
        if (!combination) {
            binding.state = BindingResult::needsNonModifierKey;
        } else if (needsModifier(keys[0])) {
            // Stored by an earlier version: kept, but never taken from the desktop.
            binding.combination = *combination;
            binding.state = BindingResult::needsModifier;
        } else {
            binding.combination = *combination;
            binding.state = take(binding);
        }
        if (binding.state != BindingResult::bound)
            qCWarning(shortcutsLog).noquote() << "The shortcut" << text << "for" << identifier
                                              << "is not in force:" << binding.state;
        m_bindings.insert(identifier, std::move(binding));
    }
    scheduleEventProcessing();
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
    if (!m_grabber)
        return;
    for (const Binding& binding : std::as_const(m_bindings))
        m_grabber->ungrab(binding.grabs);
}

QString X11GlobalShortcuts::settingsKey(const QString& identifier) {
    return QStringLiteral("shortcuts/") + identifier;
}

QString X11GlobalShortcuts::binding(const QString& identifier) const {
    const auto found = m_bindings.constFind(identifier);
    return found == m_bindings.constEnd() ? QString() : found->text;
}

GlobalShortcuts::BindingResult X11GlobalShortcuts::state(const QString& identifier) const {
    const auto found = m_bindings.constFind(identifier);
    return found == m_bindings.constEnd() ? BindingResult::bound : found->state;
}

GlobalShortcuts::BindingResult X11GlobalShortcuts::take(Binding& binding) {
    if (!m_grabber || m_grabber->isBroken())
        return BindingResult::unavailable;
    X11KeyGrabber::Result result = m_grabber->grab(binding.combination);
    scheduleEventProcessing();
    if (result.failure)
        return resultOf(*result.failure);
    binding.grabs = std::move(result.grabs);
    return BindingResult::bound;
}

GlobalShortcuts::BindingResult X11GlobalShortcuts::setBinding(const QString& identifier,
                                                              const QString& sequence) {
    if (!identifiers().contains(identifier))
        return BindingResult::unavailable;
    Binding* current = m_bindings.contains(identifier) ? &m_bindings[identifier] : nullptr;

    if (sequence.trimmed().isEmpty()) {
        if (!current)
            return BindingResult::bound;
        if (m_grabber)
            m_grabber->ungrab(current->grabs);
        m_bindings.remove(identifier);
        m_settings.remove(settingsKey(identifier));
        if (m_held && m_held->first == identifier)
            m_held.reset();
        emit bindingChanged(identifier);
        emit stateChanged(identifier);
        return BindingResult::bound;
    }

    const QKeySequence keys = QKeySequence::fromString(sequence, QKeySequence::PortableText);
    const auto combination = keyCombinationFrom(keys);
    if (!combination)
        return BindingResult::needsNonModifierKey;
    if (needsModifier(keys[0]))
        return BindingResult::needsModifier;
    const QString text = keys.toString(QKeySequence::PortableText);
    if (current && current->state == BindingResult::bound && current->combination == *combination)
        return BindingResult::bound;

    // The same combination cannot start two actions: it moves to this one.
    QString previousOwner;
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
        if (it.key() != identifier && it->combination == *combination)
            previousOwner = it.key();

    Binding replacement{text, *combination, {}, BindingResult::bound};
    if (!previousOwner.isEmpty() && m_bindings[previousOwner].state == BindingResult::bound) {
        replacement.grabs = std::exchange(m_bindings[previousOwner].grabs, {});
    } else {
        const BindingResult result = take(replacement);
        if (result != BindingResult::bound)
            return result;
    }
    if (!previousOwner.isEmpty()) {
        m_bindings.remove(previousOwner);
        m_settings.remove(settingsKey(previousOwner));
        emit bindingChanged(previousOwner);
        emit stateChanged(previousOwner);
    }
    current = m_bindings.contains(identifier) ? &m_bindings[identifier] : nullptr;
    if (current && m_grabber) {
        // Two symbols can share a key ("Ctrl+Shift+1" and "Ctrl+!"): keep what
        // the new binding holds.
        std::erase_if(current->grabs, [&](const X11KeyGrabber::Grab& grab) {
            return std::ranges::find(replacement.grabs, grab) != replacement.grabs.end();
        });
        m_grabber->ungrab(current->grabs);
    }
    if (m_held && m_held->first == identifier)
        m_held.reset();
    m_bindings.insert(identifier, std::move(replacement));
    m_settings.setValue(settingsKey(identifier), text);
    emit bindingChanged(identifier);
    emit stateChanged(identifier);
    return BindingResult::bound;
}

void X11GlobalShortcuts::setState(const QString& identifier, BindingResult state) {
    Binding& binding = m_bindings[identifier];
    if (binding.state == state)
        return;
    binding.state = state;
    emit stateChanged(identifier);
}

void X11GlobalShortcuts::regrabAll() {
    // The keys behind the symbols, or the modifier bits, may have moved.
    for (const Binding& binding : std::as_const(m_bindings))
        m_grabber->ungrab(binding.grabs);
    m_held.reset();
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it) {
        it->grabs.clear();
        if (it->state == BindingResult::needsNonModifierKey ||
            it->state == BindingResult::needsModifier)
            continue;
        setState(it.key(), take(*it));
    }
}

void X11GlobalShortcuts::scheduleEventProcessing() {
    // Events that arrived while waiting for a reply sit in xcb's queue, where
    // the socket notifier does not see them.
    if (!m_grabber || m_processingScheduled)
        return;
    m_processingScheduled = true;
    QMetaObject::invokeMethod(this, &X11GlobalShortcuts::processEvents, Qt::QueuedConnection);
}

void X11GlobalShortcuts::processEvents() {
    m_processingScheduled = false;
    if (!m_grabber)
        return;
    bool mappingChanged = false;
    while (auto event = m_grabber->nextEvent()) {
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
    if (m_grabber->isBroken() && m_notifier) {
        qCWarning(shortcutsLog) << "The X server closed the connection of the global shortcuts";
        m_notifier->setEnabled(false);
        for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
            setState(it.key(), BindingResult::unavailable);
        return;
    }
    if (mappingChanged) {
        m_grabber->reloadMapping();
        regrabAll();
    }
}

void X11GlobalShortcuts::onKeyPress(xcb_keycode_t keycode, std::uint16_t state) {
    const X11KeyGrabber::Grab pressed{keycode, std::uint16_t(state & modifierBits)};
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        if (std::ranges::find(it->grabs, pressed) != it->grabs.end()) {
            m_held = std::pair{it.key(), keycode};
            return;
        }
    }
}

void X11GlobalShortcuts::onKeyRelease(xcb_keycode_t keycode) {
    if (!m_held || m_held->second != keycode)
        return;
    const QString identifier = m_held->first;
    m_held.reset();
    emit released(identifier);
}

} // namespace quadrel
