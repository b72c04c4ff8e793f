/*
 * Keeps the bindings on the object's own thread and leaves the key grabbing to m_grabs on
 * m_thread. Calls cross over with QMetaObject::invokeMethod and answers come back as signals, so
 * the hashes need no lock. A new binding goes through setBinding, ask and onTaken, with a request
 * number that ties the answer to what was asked. The constructor sends stored bindings down the
 * same path, but their answers only set a state, while a later request reaches the settings once
 * its grab is bound.
 */
#include "platform/x11/X11GlobalShortcuts.h"

#include "platform/ShortcutKeys.h"
#include "platform/x11/X11ShortcutGrabs.h"

#include <QKeySequence>
#include <QLoggingCategory>
#include <QSettings>

namespace quadrel {

namespace {

Q_LOGGING_CATEGORY(shortcutsLog, QUADREL_APP_ID ".shortcuts")

} // namespace

X11GlobalShortcuts::X11GlobalShortcuts(QSettings& settings, const QByteArray& displayName,
                                       QObject* parent)
    : GlobalShortcuts(parent)
    , m_settings(settings)
    , m_grabs(new X11ShortcutGrabs(displayName)) {
    m_thread.setObjectName(QStringLiteral("key grabs"));
    m_grabs->moveToThread(&m_thread);
    // The grabs have no parent, since an object with one cannot be moved to another thread; this
    // deletes them on their own thread as it ends.
    connect(&m_thread, &QThread::finished, m_grabs, &QObject::deleteLater);
    connect(m_grabs, &X11ShortcutGrabs::taken, this, &X11GlobalShortcuts::onTaken);
    connect(m_grabs, &X11ShortcutGrabs::stateChanged, this, &X11GlobalShortcuts::setState);
    connect(m_grabs, &X11ShortcutGrabs::released, this, &GlobalShortcuts::released);
    m_thread.start();
    // Posted ahead of every take, and a thread's queue keeps its order, so open runs first.
    QMetaObject::invokeMethod(m_grabs, &X11ShortcutGrabs::open);

    for (const QString& identifier : identifiers()) {
        const QString text = m_settings.value(settingsKey(identifier)).toString();
        if (text.isEmpty())
            continue;
        Binding binding{text, {}, BindingResult::pending};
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
            // The answer comes through this thread's event loop, so the binding is in m_bindings
            // before onTaken looks for it.
            ask({identifier, text, *combination, true});
        }
        if (binding.state != BindingResult::pending)
            qCWarning(shortcutsLog).noquote() << "The shortcut" << text << "for" << identifier
                                              << "is not in force:" << binding.state;
        m_bindings.insert(identifier, std::move(binding));
    }
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
    // The grabs go with their thread's last turn; closing their connection
    // gives the keys back.
    m_thread.quit();
    // Destroying a QThread that still runs aborts the program, so the wait must end before the
    // members go.
    m_thread.wait();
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

quint64 X11GlobalShortcuts::ask(const Request& request) {
    const quint64 id = m_nextRequest++;
    m_requests.insert(id, request);
    // A binding from the settings asks the grabs to keep trying, a new one to keep the previous
    // combination, which matches onTaken leaving the old binding alone on failure.
    const auto onFailure = request.atStart ? X11ShortcutGrabs::OnFailure::keepTrying
                                           : X11ShortcutGrabs::OnFailure::keepPrevious;
    // Runs later on m_thread, so it copies the request instead of holding the reference.
    QMetaObject::invokeMethod(m_grabs, [grabs = m_grabs, id, request, onFailure] {
        grabs->take(id, request.identifier, request.combination, onFailure);
    });
    return id;
}

GlobalShortcuts::BindingResult X11GlobalShortcuts::setBinding(const QString& identifier,
                                                              const QString& sequence) {
    if (!identifiers().contains(identifier))
        return BindingResult::unavailable;

    if (sequence.trimmed().isEmpty()) {
        // Answers still to come for this identifier are out of date.
        m_clearedBefore.insert(identifier, m_nextRequest);
        // Sent even when nothing is bound yet, as a first request may still be on its way to the
        // grabs.
        QMetaObject::invokeMethod(m_grabs,
                                  [grabs = m_grabs, identifier] { grabs->drop(identifier); });
        if (!m_bindings.remove(identifier))
            return BindingResult::bound;
        m_settings.remove(settingsKey(identifier));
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
    // Nothing is stored here: the old binding and its setting stay until onTaken hears that the
    // new grab is bound.
    ask({identifier, keys.toString(QKeySequence::PortableText), *combination, false});
    return BindingResult::pending;
}

void X11GlobalShortcuts::onTaken(quint64 id, const QString& identifier, BindingResult result) {
    const Request request = m_requests.take(id);
    // An identifier never cleared gives 0, below every id, since ids start at 1. If request 5 is
    // open when the identifier is cleared, the mark is 6: answer 5 is dropped without
    // bindingAnswered, and a new request 6 passes.
    if (id < m_clearedBefore.value(identifier))
        return;
    if (request.atStart) {
        setState(identifier, result);
        if (result != BindingResult::bound)
            qCWarning(shortcutsLog).noquote() << "The shortcut" << request.text << "for"
                                              << identifier << "is not in force:" << result;
        return;
    }
    if (result == BindingResult::bound) {
        // The combination has moved from any other action to this one.
        for (const QString& other : identifiers()) {
            const auto found = m_bindings.constFind(other);
            if (other == identifier || found == m_bindings.constEnd() ||
                !(found->combination == request.combination))
                continue;
            m_bindings.remove(other);
            m_settings.remove(settingsKey(other));
            emit bindingChanged(other);
            emit stateChanged(other);
        }
        // Without an earlier binding this is a default one, whose state is pending, so
        // stateChanged goes out for a first binding too.
        const Binding previous = m_bindings.value(identifier);
        m_bindings.insert(identifier, {request.text, request.combination, BindingResult::bound});
        m_settings.setValue(settingsKey(identifier), request.text);
        if (previous.text != request.text)
            emit bindingChanged(identifier);
        if (previous.state != BindingResult::bound)
            emit stateChanged(identifier);
    }
    emit bindingAnswered(identifier, request.text, result);
}

void X11GlobalShortcuts::setState(const QString& identifier, BindingResult state) {
    const auto found = m_bindings.find(identifier);
    // A state for an identifier cleared in the meantime is ignored, and a repeated state sends no
    // signal.
    if (found == m_bindings.end() || found->state == state)
        return;
    found->state = state;
    emit stateChanged(identifier);
}

} // namespace quadrel
