#pragma once

#include "platform/GlobalShortcuts.h"
#include "platform/ShortcutKeys.h"

#include <QHash>
#include <QKeySequence>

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

    QString binding(const QString& identifier) const override { return bindings.value(identifier); }

    BindingResult setBinding(const QString& identifier, const QString& sequence) override {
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

    BindingResult state(const QString& identifier) const override {
        const QKeySequence keys =
            QKeySequence::fromString(bindings.value(identifier), QKeySequence::PortableText);
        return keys.count() == 1 && needsModifier(keys[0]) ? BindingResult::needsModifier
                                                           : BindingResult::bound;
    }
};

} // namespace quadrel::test
