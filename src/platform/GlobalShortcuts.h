#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace quadrel {

/// The desktop-wide key combinations of the three shortcut actions, keyed by
/// their stable identifiers ("openPicker", "quickSplit", "repeatLastSplit").
/// A binding is a key sequence in portable text ("Ctrl+Alt+Left"), empty when
/// nothing is bound; none is bound by default. The implementation stores the
/// bindings in the settings file under `shortcuts/<identifier>` and keeps the
/// desktop's key grabs in step with them. Main thread only; the desktop may
/// answer a new binding later (`pending`), never making this thread wait.
class GlobalShortcuts : public QObject {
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
    ~GlobalShortcuts() override = default;

    /// The identifiers in the order the settings list them.
    static QStringList identifiers() {
        return {QStringLiteral("openPicker"), QStringLiteral("quickSplit"),
                QStringLiteral("repeatLastSplit")};
    }

    /// The stored binding of an identifier, empty when none.
    virtual QString binding(const QString& identifier) const = 0;

    /// Binds (or, with empty text, clears) an identifier's combination. On any
    /// result but `bound` the previous binding stays in force and stored;
    /// `pending` until `bindingAnswered` says otherwise.
    virtual BindingResult setBinding(const QString& identifier, const QString& sequence) = 0;

    /// `bound` when the stored binding is in force (or none is stored), else
    /// why it is not: a binding stored by an earlier version may no longer be
    /// allowed, and a key held by another program at start stays stored.
    /// `pending` while the desktop has not answered yet.
    virtual BindingResult state(const QString& identifier) const = 0;

    /// Where the desktop binds keys itself and lends no program a key: what
    /// the settings say in place of the recorders (how to bind the commands
    /// there). Empty when keys are bound here.
    virtual QString desktopBindingNote() const { return {}; }

signals:
    /// A binding was taken or cleared.
    void bindingChanged(const QString& identifier);
    /// The desktop's answer to a `setBinding` that returned `pending`.
    void bindingAnswered(const QString& identifier, const QString& sequence,
                         quadrel::GlobalShortcuts::BindingResult result);
    /// Whether a stored binding is in force changed (after a start, a
    /// keyboard change or a new binding).
    void stateChanged(const QString& identifier);
    /// The combination bound to `identifier` was released (once per press,
    /// however long it was held). Delivered on the main thread.
    void released(const QString& identifier);
};

} // namespace quadrel
