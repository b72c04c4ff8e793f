#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quadrel::ui {

/// Shown in place of the picker's main area while windows cannot be
/// controlled: why (no window manager runs, or the desktop's own reason), a
/// check-again button, the help page, and the model's status. It keeps no
/// state: the picker passes values in.
class PermissionView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> checkAgain;
        std::function<void()> openHelp;
    };

    PermissionView(const QString& applicationName, Actions actions, QWidget* parent = nullptr);

    /// `unavailableReason` is the desktop's sentence; empty when no window manager answered.
    void setState(const QString& unavailableReason, const std::optional<QString>& statusMessage,
                  bool statusIsError);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitExplanation();
    void updateColors();

    QString m_applicationName;
    Actions m_actions;
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_explanation;
    QLabel* m_status;
    bool m_statusIsError = false;
};

} // namespace quadrel::ui
