#pragma once

#include "shell/DesktopPixels.h"
#include "shell/HideOnFocusLoss.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace quadrel {

class AppModel;
class PanelWindowing;
class PickerPanel;
class Screens;

/// Owns the one floating picker panel: created on the first `show`, then
/// reused for the life of the process. Every `show` fills it with fresh
/// content, centres it on the usable area of the screen under the pointer and
/// gives it the keyboard focus; it hides on `hide`, on Escape and when another
/// application takes the focus from it. Main thread only.
class PickerPanelCoordinator : public QObject {
    Q_OBJECT

public:
    /// Builds the panel's content for the model (the picker in its panel presentation).
    using ContentFactory = std::function<QWidget*(AppModel&)>;

    /// `pixels` tells how the toolkit scales each screen (the toolkit's own screens by default).
    PickerPanelCoordinator(PanelWindowing& windowing, Screens& screens, ContentFactory makeContent,
                           DesktopPixelsSource pixels = &DesktopPixels::ofToolkit,
                           QObject* parent = nullptr);
    ~PickerPanelCoordinator() override;

    /// How long after a showing a focus loss may still be one from before it.
    static constexpr std::chrono::milliseconds focusGrace = HideOnFocusLoss::focusGrace;

    /// Brings the panel up in front, creating it on first use; never a second panel.
    void show(AppModel& model);
    /// Takes the panel off the screen if it is shown; harmless otherwise.
    void hide();
    /// How many times the panel has come onto the screen.
    std::uint64_t showings() const { return m_showings; }

    /// The desktop says another application's window became the active one.
    void otherApplicationActive();

    /// The panel, none before the first `show`.
    PickerPanel* panel() const { return m_panel.get(); }
    bool isVisible() const;

signals:
    /// The panel is on the screen and has been asked for the focus.
    void shown();

private:
    void createPanel();
    void place();

    PanelWindowing& m_windowing;
    Screens& m_screens;
    ContentFactory m_makeContent;
    DesktopPixelsSource m_pixels;
    std::unique_ptr<PickerPanel> m_panel;
    std::unique_ptr<HideOnFocusLoss> m_hideOnFocusLoss;
    std::uint64_t m_showings = 0;
    QMetaObject::Connection m_listedWindows;
};

} // namespace quadrel
