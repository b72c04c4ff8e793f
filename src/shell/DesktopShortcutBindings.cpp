/*
 * Adapts the platform's shortcut service to the interface the settings use. Calls go straight to
 * the service and its signals are passed on, so no binding or state is stored here that could go
 * stale. The two sides have separate result enums, and every result crosses through one
 * conversion, whether returned or signalled.
 */
#include "shell/DesktopShortcutBindings.h"

namespace quadrel {

namespace {

ShortcutBindings::BindingResult resultOf(GlobalShortcuts::BindingResult result) {
    using Result = ShortcutBindings::BindingResult;
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator not mapped here. A value outside the list falls through to unavailable.
    switch (result) {
    case GlobalShortcuts::BindingResult::bound:
        return Result::bound;
    case GlobalShortcuts::BindingResult::heldByAnotherProgram:
        return Result::heldByAnotherProgram;
    case GlobalShortcuts::BindingResult::needsNonModifierKey:
        return Result::needsNonModifierKey;
    case GlobalShortcuts::BindingResult::needsModifier:
        return Result::needsModifier;
    case GlobalShortcuts::BindingResult::unavailable:
        return Result::unavailable;
    case GlobalShortcuts::BindingResult::interrupted:
        return Result::interrupted;
    case GlobalShortcuts::BindingResult::pending:
        return Result::pending;
    }
    return Result::unavailable;
}

} // namespace

// Only a reference to the service is kept, so it must outlive this object's use.
DesktopShortcutBindings::DesktopShortcutBindings(GlobalShortcuts& shortcuts, QObject* parent)
    : ShortcutBindings(parent)
    , m_shortcuts(shortcuts) {
    connect(&shortcuts, &GlobalShortcuts::bindingChanged, this, &ShortcutBindings::bindingChanged);
    connect(&shortcuts, &GlobalShortcuts::stateChanged, this, &ShortcutBindings::stateChanged);
    // This signal carries the service's own enum, so it needs a conversion and cannot be joined
    // signal to signal like the two above. Naming this as the context ends the connection when the
    // object is destroyed.
    connect(&shortcuts, &GlobalShortcuts::bindingAnswered, this,
            [this](const QString& identifier, const QString& sequence,
                   GlobalShortcuts::BindingResult result) {
                emit bindingAnswered(identifier, sequence, resultOf(result));
            });
}

QStringList DesktopShortcutBindings::identifiers() const {
    return GlobalShortcuts::identifiers();
}

QString DesktopShortcutBindings::binding(const QString& identifier) const {
    return m_shortcuts.binding(identifier);
}

ShortcutBindings::BindingResult DesktopShortcutBindings::setBinding(const QString& identifier,
                                                                    const QString& sequence) {
    // pending is handed on like any other result.
    return resultOf(m_shortcuts.setBinding(identifier, sequence));
}

ShortcutBindings::BindingResult DesktopShortcutBindings::state(const QString& identifier) const {
    return resultOf(m_shortcuts.state(identifier));
}

QString DesktopShortcutBindings::desktopBindingNote() const {
    return m_shortcuts.desktopBindingNote();
}

} // namespace quadrel
