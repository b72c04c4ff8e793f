#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace quadrel {
class AppModel;
}

namespace quadrel::ui {

/// The window gap's value text: "None" edge to edge, else whole pixels ("8 px").
QString gapText(double gap, bool edgeToEdge);

/// The "General" tab: arrangement defaults, hiding other applications,
/// suggestions, launch at login and window control. Every control is bound
/// both ways to the model.
class GeneralSettingsPage : public QWidget {
    Q_OBJECT

public:
    /// `openHelp` opens the help page.
    explicit GeneralSettingsPage(AppModel& model, std::function<void()> openHelp = {},
                                 QWidget* parent = nullptr);

    bool showingResetSuggestionsConfirmation() const { return m_confirmation != nullptr; }
    QMessageBox* resetConfirmation() const { return m_confirmation; }

private:
    QWidget* buildArrangement();
    QWidget* buildFocus();
    QWidget* buildSuggestions();
    QWidget* buildStartup();
    QWidget* buildWindowControl();
    QCheckBox* toggle(const QString& text, const QString& name, bool (AppModel::*read)() const,
                      void (AppModel::*write)(bool), void (AppModel::*changed)());
    QLabel* note(const QString& text);

    void updateArrangement();
    void updateStartup();
    void updateWindowControl();
    void confirmReset();

    AppModel& m_model;
    std::function<void()> m_openHelp;
    QComboBox* m_layout = nullptr;
    QComboBox* m_ratio = nullptr;
    QWidget* m_gapRow = nullptr;
    QSlider* m_gap = nullptr;
    QLabel* m_gapValue = nullptr;
    QCheckBox* m_launchAtLogin = nullptr;
    QLabel* m_loginStatus = nullptr;
    QWidget* m_approval = nullptr;
    QLabel* m_loginError = nullptr;
    QLabel* m_windowControl = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace quadrel::ui
