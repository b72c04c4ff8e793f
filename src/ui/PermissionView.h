#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace quadrel::ui {

class ProminentButton;

/// Shown in place of the picker's main area while windows cannot be
/// controlled: why window control is needed, a request button, the help
/// page, a check-again link, progress while waiting, and the model's status.
/// It keeps no state: the picker passes values in.
class PermissionView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> requestAccess;
        std::function<void()> openSettings;
        std::function<void()> refresh;
    };

    PermissionView(const QString& applicationName, Actions actions, QWidget* parent = nullptr);

    void setState(bool isAwaitingPermission, const std::optional<QString>& statusMessage,
                  bool statusIsError);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateColors();

    QString m_applicationName;
    Actions m_actions;
    QLabel* m_symbol;
    QWidget* m_progressRow;
    ProminentButton* m_request;
    QLabel* m_status;
    bool m_statusIsError = false;
};

} // namespace quadrel::ui
