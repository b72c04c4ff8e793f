#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

namespace quadrel {

class PanelWindowing;

/// Takes a floating window of Quadrel's (the panel, the tray's popup) off the
/// screen when another application takes the focus from it. A dialog the
/// window opened keeps it up: the focus is still Quadrel's.
///
/// The toolkit tells of a focus loss a moment late, so one that comes just
/// after the window was shown may be from before (the windows a split brought
/// forward took the focus, or Escape hid it): it counts only if the window
/// manager has not given the window the focus a moment after it was shown.
class HideOnFocusLoss : public QObject {
    Q_OBJECT

public:
    /// How long after a showing a focus loss may still be one from before it.
    static constexpr std::chrono::milliseconds focusGrace{500};

    HideOnFocusLoss(PanelWindowing& windowing, QWidget& window, std::function<void()> hide,
                    QObject* parent = nullptr);

    /// The window was just put on the screen.
    void noteShown();
    /// The desktop says another application's window became the active one.
    /// The toolkit alone can miss that: a focus given and taken again before
    /// it looked is a focus it never saw go. Checked once the focus has
    /// settled: it may only pass through another application (a dialog of
    /// Quadrel's closing) on its way back.
    void noteOtherApplicationActive();
    /// How long the focus is given to settle after the desktop's word.
    static constexpr std::chrono::milliseconds desktopSettle{200};

private:
    void focusLost();
    void hideUnlessFocused();
    /// Whether the window manager holds the window, or a dialog it opened, as the active one.
    bool holdsFocus() const;

    PanelWindowing& m_windowing;
    QWidget& m_window;
    std::function<void()> m_hide;
    QElapsedTimer m_shownAt;
    QTimer m_check;
};

} // namespace quadrel
