/*
 * Lets one global shortcut be recorded, cleared and explained. A finished edit or a click on the
 * clear button goes through apply(), which asks ShortcutBindings and either settles at once or
 * waits for bindingAnswered. The field is filled from the stored binding: reload() puts it back
 * after each settled answer, and showNote() then writes the refusal, or the reason the binding is
 * not in force, below it. m_asked and m_refusal carry the state between these steps, so m_refusal
 * has to be up to date before showNote() runs.
 */
#include "ui/ShortcutRecorderRow.h"

#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace quadrel::ui {

QString bindingFailureText(ShortcutBindings::BindingResult result) {
    switch (result) {
    // Neither is a failure; the empty text tells showNote() that there is no refusal to report.
    case ShortcutBindings::BindingResult::bound:
    case ShortcutBindings::BindingResult::pending:
        return {};
    case ShortcutBindings::BindingResult::heldByAnotherProgram:
        // A free function has no tr() of its own, so it names the row's class, the context that
        // tr() in the row's methods uses too.
        return QCoreApplication::translate("quadrel::ui::ShortcutRecorderRow",
                                           "Another program already uses this shortcut.");
    case ShortcutBindings::BindingResult::needsNonModifierKey:
        return QCoreApplication::translate(
            "quadrel::ui::ShortcutRecorderRow",
            "Use one key together with modifiers, such as Ctrl+Alt+S.");
    case ShortcutBindings::BindingResult::needsModifier:
        return QCoreApplication::translate("quadrel::ui::ShortcutRecorderRow",
                                           "Use Ctrl, Alt, Shift or Super with this key.");
    case ShortcutBindings::BindingResult::unavailable:
        return QCoreApplication::translate("quadrel::ui::ShortcutRecorderRow",
                                           "Global shortcuts are unavailable on this desktop.");
    case ShortcutBindings::BindingResult::interrupted:
        return QCoreApplication::translate(
            "quadrel::ui::ShortcutRecorderRow",
            "The desktop stopped Quadrel's shortcuts; Quadrel asks for them again.");
    }
    // Covers a value without a case above; as the switch has no default label, a compiler can warn
    // about a missing one.
    return {};
}

ShortcutRecorderRow::ShortcutRecorderRow(ShortcutBindings& shortcuts, const QString& identifier,
                                         QWidget* parent)
    : QWidget(parent)
    , m_shortcuts(shortcuts)
    , m_identifier(identifier)
    , m_editor(new QKeySequenceEdit(this))
    , m_clear(new QToolButton(this))
    , m_error(new QLabel(this)) {
    setObjectName(QStringLiteral("shortcut-row-") + identifier);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    m_editor->setObjectName(QStringLiteral("shortcut-") + identifier);
    m_clear->setObjectName(QStringLiteral("clear-shortcut-") + identifier);
    m_clear->setToolTip(tr("Clear"));
    m_clear->setAccessibleName(tr("Clear"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(symbol(QStringLiteral("edit-clear"), secondary(palette())));
    row->addWidget(m_editor, 1);
    row->addWidget(m_clear);
    column->addLayout(row);

    m_error->setObjectName(QStringLiteral("shortcut-error-") + identifier);
    applyFont(m_error, TextStyle::detail);
    setTextColor(m_error, errorRed(palette()));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    connect(m_editor, &QKeySequenceEdit::editingFinished, this, [this] {
        const QKeySequence keys = m_editor->keySequence();
        // One combination only: the first one typed.
        const QKeySequence first = keys.isEmpty() ? QKeySequence() : QKeySequence(keys[0]);
        // PortableText does not depend on platform or language, so the string can be compared with
        // the stored binding. A recorded Ctrl+K, Ctrl+C applies just "Ctrl+K"; an empty field
        // applies an empty string, as the clear button does.
        apply(first.toString(QKeySequence::PortableText));
    });
    connect(m_clear, &QToolButton::clicked, this, [this] { apply({}); });
    connect(&m_shortcuts, &ShortcutBindings::bindingChanged, this, [this](const QString& changed) {
        if (changed == m_identifier)
            reload();
    });
    connect(&m_shortcuts, &ShortcutBindings::stateChanged, this, [this](const QString& changed) {
        if (changed == m_identifier)
            showNote();
    });
    connect(&m_shortcuts, &ShortcutBindings::bindingAnswered, this,
            [this](const QString& identifier, const QString& sequence,
                   ShortcutBindings::BindingResult result) {
                // An answer counts only for the combination asked last. If Ctrl+Alt+S is asked and
                // then Ctrl+Alt+D, a late answer for the first no longer equals m_asked and is
                // dropped.
                if (identifier != m_identifier || sequence != m_asked)
                    return;
                m_asked.clear();
                m_refusal = bindingFailureText(result);
                reload();
                showNote();
            });
    // Escape is seen before the field records it, wherever the field keeps its focus.
    m_editor->installEventFilter(this);
    // QKeySequenceEdit offers no accessor for its inner line edit, so it is looked up by type.
    for (QLineEdit* text : m_editor->findChildren<QLineEdit*>())
        text->installEventFilter(this);
    reload();
    showNote();
}

bool ShortcutRecorderRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other flags, such as the keypad one, do not count as held. Ctrl+Escape is passed on and
        // can still be recorded.
        constexpr Qt::KeyboardModifiers held =
            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
        if (key->key() == Qt::Key_Escape && !(key->modifiers() & held)) {
            cancelRecording();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShortcutRecorderRow::cancelRecording() {
    // Showing the stored binding again also drops what was typed so far.
    m_refusal.clear();
    reload();
    showNote();
    // Comes after reload(): should the loss of focus finish the edit, apply() finds the stored
    // binding in the field and does not call setBinding().
    m_editor->clearFocus();
}

void ShortcutRecorderRow::showNote() {
    // A refusal takes precedence. Without one, the note speaks of the stored binding, and only if
    // that is set and its state is neither bound nor pending; an empty binding has no note
    // whatever its state.
    QString note = m_refusal;
    const ShortcutBindings::BindingResult state = m_shortcuts.state(m_identifier);
    if (note.isEmpty() && state != ShortcutBindings::BindingResult::bound &&
        state != ShortcutBindings::BindingResult::pending &&
        !m_shortcuts.binding(m_identifier).isEmpty())
        note = tr("This shortcut is not in use. %1").arg(bindingFailureText(state));
    m_error->setText(note);
    m_error->setVisible(!note.isEmpty());
}

void ShortcutRecorderRow::reload() {
    // With the editor's signals blocked, showing the stored binding cannot be taken for a new
    // recording and lead back into apply().
    const QSignalBlocker blocker(m_editor);
    m_editor->setKeySequence(
        QKeySequence::fromString(m_shortcuts.binding(m_identifier), QKeySequence::PortableText));
}

void ShortcutRecorderRow::apply(const QString& sequence) {
    // A new attempt replaces the one still waiting, whose late answer then no longer matches
    // m_asked.
    m_asked.clear();
    // Recording the combination that is already stored counts as bound without asking again, which
    // also clears an earlier refusal.
    const ShortcutBindings::BindingResult result =
        sequence == m_shortcuts.binding(m_identifier)
            ? ShortcutBindings::BindingResult::bound
            : m_shortcuts.setBinding(m_identifier, sequence);
    m_refusal = bindingFailureText(result);
    if (result == ShortcutBindings::BindingResult::pending) {
        // The field keeps what was recorded until the desktop answers.
        m_asked = sequence;
        showNote();
        return;
    }
    reload();
    showNote();
}

} // namespace quadrel::ui
