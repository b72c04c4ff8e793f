#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QSlider;

namespace quadrel {
class AppModel;
class LaunchAtLoginController;
} // namespace quadrel

namespace quadrel::ui {

/// The window gap's value text: "None" edge to edge, else whole pixels ("8 px").
QString gapText(double gap, bool edgeToEdge);

/// The "General" tab: arrangement defaults, hiding other applications,
/// suggestions, launch at login and window control, each section a form with
/// one line per option. Every control is bound both ways to the model's
/// setting (or to launching at login).
class GeneralSettingsPage : public QWidget {
    Q_OBJECT

public:
    /// `openHelp` opens the help page.
    GeneralSettingsPage(AppModel& model, LaunchAtLoginController& launchAtLogin,
                        std::function<void()> openHelp = {}, QWidget* parent = nullptr);

    bool showingResetSuggestionsConfirmation() const { return m_confirmation != nullptr; }
    QMessageBox* resetConfirmation() const { return m_confirmation; }

private:
    QWidget* buildArrangement();
    QWidget* buildFocus();
    QWidget* buildSuggestions();
    QWidget* buildStartup();
    QWidget* buildWindowControl();
    /// A check box that shows and sets one of the model's settings.
    QCheckBox* check(const QString& text, const char* name, bool (AppModel::*read)() const,
                     void (AppModel::*write)(bool));
    /// A choice among `options` that shows and sets one of the model's settings.
    template <typename T, typename Options>
    QComboBox* choice(const char* name, const Options& options, QString (*label)(T),
                      T (AppModel::*read)() const, void (AppModel::*write)(T));
    QWidget* gapSlider();
    QLabel* note(const QString& text);

    void updateArrangement();
    void updateStartup();
    void updateWindowControl();
    void confirmReset();

    AppModel& m_model;
    LaunchAtLoginController& m_launchAtLogin;
    std::function<void()> m_openHelp;
    QFormLayout* m_arrangement = nullptr;
    QComboBox* m_ratio = nullptr;
    QWidget* m_gapRow = nullptr;
    QSlider* m_gap = nullptr;
    QLabel* m_gapValue = nullptr;
    QCheckBox* m_launchAtLoginBox = nullptr;
    QLabel* m_loginStatus = nullptr;
    QLabel* m_loginError = nullptr;
    QLabel* m_windowControl = nullptr;
    /// While window control is missing: the desktop's sentence of why.
    QLabel* m_windowControlReason = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace quadrel::ui
