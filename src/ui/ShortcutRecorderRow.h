#pragma once

#include "model/ShortcutBindings.h"

#include <QWidget>

class QKeySequenceEdit;
class QLabel;
class QToolButton;

namespace quadrel::ui {

/// The sentence shown under a shortcut that could not be taken; empty for `bound`.
QString bindingFailureText(ShortcutBindings::BindingResult result);

/// Records the key combination of one global shortcut: a key-sequence field
/// with a clear button. A combination that cannot be used is reported in red
/// under the field, and the previous binding stays; so is a stored binding
/// that is not in force, with the reason. Escape while recording gives up the
/// recording and leaves the field, as the desktops' own shortcut editors do.
/// A combination the desktop answers later stays in the field until it does.
class ShortcutRecorderRow : public QWidget {
    Q_OBJECT

public:
    ShortcutRecorderRow(ShortcutBindings& shortcuts, const QString& identifier,
                        QWidget* parent = nullptr);

    QKeySequenceEdit* editor() const { return m_editor; }
    QToolButton* clearButton() const { return m_clear; }
    QLabel* errorLabel() const { return m_error; }

    /// Shows the stored binding again.
    void reload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const QString& sequence);
    void cancelRecording();
    void showNote();

    ShortcutBindings& m_shortcuts;
    QString m_identifier;
    QKeySequenceEdit* m_editor;
    QToolButton* m_clear;
    QLabel* m_error;
    /// Why the combination recorded last was not taken; empty when it was.
    QString m_refusal;
    /// The combination recorded last while the desktop has not answered.
    QString m_asked;
};

} // namespace quadrel::ui
