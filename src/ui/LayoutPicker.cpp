/*
 * Builds a row with one button for each entry of allSplitLayouts and keeps their checked states in
 * step with m_selection. A click passes through setSelection before layoutChosen is emitted, so a
 * listener that reads selection() already gets the new value. Calling setSelection directly emits
 * nothing.
 */
#include "ui/LayoutPicker.h"

#include "ui/LayoutOptionButton.h"

#include <QHBoxLayout>

namespace quadrel::ui {

LayoutPicker::LayoutPicker(SplitLayout selection, QWidget* parent)
    : QWidget(parent)
    , m_selection(selection) {
    setObjectName(QStringLiteral("layout-picker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (size_t i = 0; i < allSplitLayouts.size(); ++i) {
        const SplitLayout layout = allSplitLayouts[i];
        auto* button = new LayoutOptionButton(layout, this);
        button->setSelected(layout == selection);
        connect(button, &QAbstractButton::clicked, this, [this, layout] {
            setSelection(layout);
            emit layoutChosen(layout);
        });
        row->addWidget(button);
        // The array has four slots, so allSplitLayouts must have exactly four entries: more would
        // write past the end, fewer would leave null pointers for the loops below.
        m_buttons[i] = button;
    }
}

void LayoutPicker::setSelection(SplitLayout layout) {
    m_selection = layout;
    for (LayoutOptionButton* button : m_buttons)
        button->setSelected(button->layout() == layout);
}

LayoutOptionButton* LayoutPicker::button(SplitLayout layout) const {
    for (LayoutOptionButton* button : m_buttons) {
        if (button->layout() == layout)
            return button;
    }
    // Reached when no button carries the layout, so callers must allow for null.
    return nullptr;
}

} // namespace quadrel::ui
