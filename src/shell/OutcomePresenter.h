#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

namespace quadrel {

class AppModel;
class PickerPanelCoordinator;
struct ArrangementOutcome;

/// What the pickers do when the model reports an arranging action over.
/// Arranged windows take the screen: the tray's popup closes, and so does
/// the floating panel when the split was started in it, in the showing that
/// is still on the screen (one the user opened again meanwhile stays). An
/// action started away from the picker (a global shortcut, the command line)
/// that could not start opens the panel, whose status line says why.
/// Main thread only.
class OutcomePresenter : public QObject {
    Q_OBJECT

public:
    /// `closePopup` closes the tray's popup; `showPicker` opens the panel.
    OutcomePresenter(AppModel& model, PickerPanelCoordinator& panel,
                     std::function<void()> closePopup, std::function<void()> showPicker,
                     QObject* parent = nullptr);

private:
    void arrangingChanged();
    void present(const ArrangementOutcome& outcome);

    AppModel& m_model;
    PickerPanelCoordinator& m_panel;
    std::function<void()> m_closePopup;
    std::function<void()> m_showPicker;
    /// The panel's showing that was on the screen when the running
    /// arrangement started; none when the panel was hidden.
    std::optional<std::uint64_t> m_startedInShowing;
};

} // namespace quadrel
