#pragma once

#include <QWidget>

#include <functional>

namespace quadrel {

class PanelWindowing;

/// The settings' own window: a normal window that holds the settings view,
/// built when it is first opened and kept afterwards.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*()>;

    SettingsWindow(PanelWindowing& windowing, ContentFactory makeContent,
                   QWidget* parent = nullptr);

    /// Shows the window in front of other applications' windows, with the focus.
    void present();

private:
    PanelWindowing& m_windowing;
    ContentFactory m_makeContent;
    bool m_built = false;
};

} // namespace quadrel
