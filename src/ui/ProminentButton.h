#pragma once

#include <QPushButton>

namespace quadrel::ui {

class SpinnerClock;

/// A filled, accent-coloured push button, the main action of its surface.
/// While busy it shows a small spinning indicator in place of its text.
class ProminentButton : public QPushButton {
    Q_OBJECT

public:
    enum class Size { small, regular, large };

    explicit ProminentButton(const QString& text, Size size = Size::regular,
                             QWidget* parent = nullptr);

    bool isBusy() const;
    void setBusy(bool busy);
    void setMinimumLabelWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Size m_size;
    SpinnerClock* m_spinner;
    int m_minimumLabelWidth = 0;
};

/// Draws a spinning arc, the busy indicator of buttons.
void paintSpinner(QPainter& painter, const QRectF& box, int angle, const QColor& color);

} // namespace quadrel::ui
