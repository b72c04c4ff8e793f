#pragma once

#include "split/SplitLayout.h"

#include <QWidget>

#include <array>

namespace quadrel::ui {

class LayoutOptionButton;

/// The four layouts side by side; exactly one is selected. Choosing one
/// (also the selected one again) emits layoutChosen.
class LayoutPicker : public QWidget {
    Q_OBJECT

public:
    explicit LayoutPicker(SplitLayout selection, QWidget* parent = nullptr);

    SplitLayout selection() const { return m_selection; }
    void setSelection(SplitLayout layout);
    LayoutOptionButton* button(SplitLayout layout) const;

signals:
    void layoutChosen(quadrel::SplitLayout layout);

private:
    std::array<LayoutOptionButton*, 4> m_buttons{};
    SplitLayout m_selection;
};

} // namespace quadrel::ui
