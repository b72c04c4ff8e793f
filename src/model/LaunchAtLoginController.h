#pragma once

#include "platform/LaunchAtLoginServicing.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quadrel {

/// What the settings window shows of launching at login, and the toggle's
/// action. Reads nothing until refreshStatus(). Main thread only; signals
/// only on real changes.
class LaunchAtLoginController : public QObject {
    Q_OBJECT

public:
    /// `service` must outlive the controller.
    explicit LaunchAtLoginController(LaunchAtLoginServicing& service, QObject* parent = nullptr);

    int status() const { return m_status; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool hasLoadedStatus() const { return m_hasLoadedStatus; }
    /// "Checking…" until the status was read, then "Off", "On", "Unavailable"
    /// or "Unknown".
    QString statusText() const;
    /// The toggle shows on.
    bool isOn() const;

    void refreshStatus();
    /// Registers or unregisters, keeps the failure's reason, then re-reads the status.
    void setEnabled(bool on);

signals:
    void statusChanged();
    void errorMessageChanged();
    void hasLoadedStatusChanged();
    void statusTextChanged();

private:
    void setErrorMessage(std::optional<QString> message);

    LaunchAtLoginServicing& m_service;
    int m_status = LoginItemStatus::notRegistered;
    std::optional<QString> m_errorMessage;
    bool m_hasLoadedStatus = false;
};

} // namespace quadrel
