#pragma once

#include <QWidget>

#include <functional>

class QTabWidget;

namespace quadrel {

class AppModel;
class ShortcutBindings;
class LaunchAtLoginController;

namespace ui {
class GeneralSettingsPage;
}

/// The settings window's content: a "General" and a "Shortcuts" tab, fixed at
/// 520 × 430. Each time it is shown it re-reads whether windows can be
/// controlled and refreshes the launch-at-login status.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    /// `openHelp` opens the help page.
    SettingsView(AppModel& model, LaunchAtLoginController& launchAtLogin,
                 ShortcutBindings& shortcuts, std::function<void()> openHelp = {},
                 QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    ui::GeneralSettingsPage* generalPage() const { return m_general; }
    bool showingResetSuggestionsConfirmation() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppModel& m_model;
    LaunchAtLoginController& m_launchAtLogin;
    QTabWidget* m_tabs;
    ui::GeneralSettingsPage* m_general;
};

} // namespace quadrel
