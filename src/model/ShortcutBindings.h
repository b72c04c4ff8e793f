#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace quadrel {

/// The desktop-wide key combinations of the shortcut actions as the settings
/// show and change them, keyed by their stable identifiers. A binding is a key
/// sequence in portable text ("Ctrl+Alt+Left"), empty when nothing is bound.
/// Main thread only; the desktop may answer a new binding later (`pending`),
/// never making this thread wait.
class ShortcutBindings : public QObject {
    Q_OBJECT

public:
    /// Why a binding could not be taken.
    enum class BindingResult {
        bound,                ///< the new binding (or its clearing) is in force and stored
        heldByAnotherProgram, ///< another program grabs that combination
        needsNonModifierKey,  ///< only modifiers, or more than one key combination
        needsModifier,        ///< a key every program uses, without Ctrl, Alt, Shift or Super
        unavailable,          ///< no desktop to grab keys on
        interrupted,          ///< the desktop ended the binding for now; asked again
        pending,              ///< asked; `bindingAnswered` brings the answer
    };
    Q_ENUM(BindingResult)

    using QObject::QObject;
    ~ShortcutBindings() override = default;

    /// The identifiers in the order the settings list them.
    virtual QStringList identifiers() const = 0;
    /// The stored binding of an identifier, empty when none.
    virtual QString binding(const QString& identifier) const = 0;
    /// Binds (or, with empty text, clears) an identifier's combination. On any
    /// result but `bound` the previous binding stays in force and stored;
    /// `pending` until `bindingAnswered` says otherwise.
    virtual BindingResult setBinding(const QString& identifier, const QString& sequence) = 0;
    /// `bound` when the stored binding is in force (or none is stored), else
    /// why it is not; `pending` while the desktop has not answered yet.
    virtual BindingResult state(const QString& identifier) const = 0;
    /// Where the desktop binds keys itself: how to bind the commands there,
    /// said in place of the recorders. Empty when keys are bound here.
    virtual QString desktopBindingNote() const = 0;

signals:
    /// A binding was taken or cleared.
    void bindingChanged(const QString& identifier);
    /// The desktop's answer to a `setBinding` that returned `pending`.
    void bindingAnswered(const QString& identifier, const QString& sequence,
                         quadrel::ShortcutBindings::BindingResult result);
    /// Whether a stored binding is in force changed.
    void stateChanged(const QString& identifier);
};

} // namespace quadrel
