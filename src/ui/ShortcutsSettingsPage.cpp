/*
 * Fills one group box in either of two ways. If the bindings object supplies a desktop note, the
 * box shows that text and the constructor returns early; otherwise it gets a form with one
 * ShortcutRecorderRow per identifier and an explanation below it. The choice is made once, at
 * construction. The rows take the bindings by reference and do the recording themselves, so the
 * page keeps no state of its own.
 */
#include "ui/ShortcutsSettingsPage.h"

#include "model/ShortcutBindings.h"
#include "ui/ShortcutRecorderRow.h"
#include "ui/Style.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace quadrel::ui {

namespace {

QString shortcutTitle(const QString& identifier) {
    if (identifier == QLatin1String("openPicker"))
        return ShortcutsSettingsPage::tr("Open picker");
    if (identifier == QLatin1String("quickSplit"))
        return ShortcutsSettingsPage::tr("Quick split");
    if (identifier == QLatin1String("repeatLastSplit"))
        return ShortcutsSettingsPage::tr("Repeat last split");
    // A shortcut without a title above still gets a row, labelled with its bare identifier.
    return identifier;
}

} // namespace

ShortcutsSettingsPage::ShortcutsSettingsPage(ShortcutBindings& shortcuts, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(14);

    auto* box = new QGroupBox(tr("Global Shortcuts"), this);
    if (const QString desktopNote = shortcuts.desktopBindingNote(); !desktopNote.isEmpty()) {
        // The desktop binds the keys: how to bind Quadrel's commands there,
        // in text one can copy.
        auto* text = new QLabel(desktopNote, box);
        text->setObjectName(QStringLiteral("desktop-binding-note"));
        // Keeps characters such as < in the note as they are; by default a label may read them as
        // markup.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        (new QVBoxLayout(box))->addWidget(text);
        column->addWidget(box);
        column->addStretch();
        // A widget takes a single layout, so the form below must not be set on a box that already
        // holds the note.
        return;
    }
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignLeft);
    form->setVerticalSpacing(10);
    for (const QString& identifier : shortcuts.identifiers()) {
        auto* row = new ShortcutRecorderRow(shortcuts, identifier, box);
        auto* label = new QLabel(shortcutTitle(identifier), box);
        // The buddy relation tells assistive tools which row the label names.
        label->setBuddy(row);
        form->addRow(label, row);
    }
    column->addWidget(box);

    auto* note = new QLabel(tr("Shortcuts are intentionally unset until you choose them, so "
                               "Quadrel never takes over an existing system shortcut."),
                            this);
    applyFont(note, TextStyle::detail);
    makeSecondary(note);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();
}

} // namespace quadrel::ui
