#pragma once

#include "split/SplitLayout.h"

#include <QAbstractButton>

namespace quadrel::ui {

/// One layout to choose: its glyph over its short name, on a rounded surface
/// that is tinted with the accent while selected. Clicking emits clicked().
class LayoutOptionButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit LayoutOptionButton(SplitLayout layout, QWidget* parent = nullptr);

    SplitLayout layout() const { return m_layout; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SplitLayout m_layout;
};

} // namespace quadrel::ui
