#pragma once

#include <QPointer>
#include <QWidget>

namespace quadrel {

/// The floating panel's window: frameless, kept above other windows, with
/// rounded corners. Over a compositor its backdrop is translucent; without
/// one it is drawn opaque and its corners are cut off by a window mask, so no
/// black corners show: the one backdrop behind the picker, which draws none
/// of its own. Dragging its background (a press that no control of the
/// content takes) moves it. Holds one content widget at a time.
class PickerPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 420;
    static constexpr int height = 560;
    static constexpr int cornerRadius = 16;

    explicit PickerPanel(QWidget* parent = nullptr);

    /// Replaces the content; the previous one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    /// Names the number of windows the picker lists in the window's title
    /// ("3 windows"), where screen readers and desktop tools read it.
    void setListedWindows(qsizetype count);

    /// Draws for a compositing desktop (translucent) or for one without (opaque, masked).
    void setTranslucent(bool translucent);
    bool isTranslucent() const { return m_translucent; }

signals:
    /// Escape was pressed in the panel.
    void escapePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    /// The content goes with the panel: the next showing builds its own, and
    /// nothing of a hidden picker keeps working in the background.
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_content;
    bool m_translucent = false;
};

} // namespace quadrel
