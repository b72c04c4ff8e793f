#pragma once

#include "platform/GlobalShortcuts.h"
#include "platform/ShortcutKeys.h"

#include <QHash>
#include <QKeySequence>

#include <utility>

namespace quadrel::test {

/// Shortcut bindings in memory. A sequence listed in `heldElsewhere` belongs
/// to another program; one without a non-modifier key, or of more than one
/// combination, or a bare key every program uses, is refused as the real
/// grabs refuse it; such a bare key stored before is kept but not in force.
class FakeGlobalShortcuts : public GlobalShortcuts {
public:
    QHash<QString, QString> bindings;
    QStringList heldElsewhere;
    bool available = true;
    QStringList requests;

    /// What the desktop says of binding keys itself; empty: keys are bound here.
    QString note;

    QString binding(const QString& identifier) const override { return bindings.value(identifier); }
    QString desktopBindingNote() const override { return note; }

    /// Combinations the desktop answers only when `answerLater` is cleared.
    bool answerLater = false;

    BindingResult setBinding(const QString& identifier, const QString& sequence) override {
        if (answerLater && !sequence.isEmpty()) {
            m_asked.append({identifier, sequence});
            return BindingResult::pending;
        }
        return take(identifier, sequence);
    }

    /// Answers every combination asked so far, as a desktop that was held answers.
    void answerAsked() {
        answerLater = false;
        for (const auto& [identifier, sequence] : std::exchange(m_asked, {}))
            emit bindingAnswered(identifier, sequence, take(identifier, sequence));
    }

    BindingResult state(const QString& identifier) const override {
        const QKeySequence keys =
            QKeySequence::fromString(bindings.value(identifier), QKeySequence::PortableText);
        return keys.count() == 1 && needsModifier(keys[0]) ? BindingResult::needsModifier
                                                           : BindingResult::bound;
    }

private:
    QList<std::pair<QString, QString>> m_asked;

    BindingResult take(const QString& identifier, const QString& sequence) {
        requests.append(identifier + QStringLiteral("=") + sequence);
        if (!available)
            return BindingResult::unavailable;
        if (!sequence.isEmpty()) {
            const QKeySequence keys =
                QKeySequence::fromString(sequence, QKeySequence::PortableText);
            const int key = keys.isEmpty() ? 0 : keys[0].key();
            const bool modifierOnly = key == 0 || key == Qt::Key_Control || key == Qt::Key_Shift ||
                                      key == Qt::Key_Alt || key == Qt::Key_Meta ||
                                      key == Qt::Key_unknown;
            if (keys.count() != 1 || modifierOnly)
                return BindingResult::needsNonModifierKey;
            if (needsModifier(keys[0]))
                return BindingResult::needsModifier;
            if (heldElsewhere.contains(sequence))
                return BindingResult::heldByAnotherProgram;
        }
        if (bindings.value(identifier) != sequence) {
            bindings[identifier] = sequence;
            emit bindingChanged(identifier);
        }
        return BindingResult::bound;
    }
};

} // namespace quadrel::test
