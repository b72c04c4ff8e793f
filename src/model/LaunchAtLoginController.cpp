/*
 * Keeps a cached copy of the login-item service's status and last failure, so the getters never
 * call the service. Both refreshStatus() and setEnabled() read the status back from the service,
 * so what is shown comes from its answer and not from the request.
 */
#include "model/LaunchAtLoginController.h"

namespace quadrel {

LaunchAtLoginController::LaunchAtLoginController(LaunchAtLoginServicing& service, QObject* parent)
    : QObject(parent)
    , m_service(service) {}

QString LaunchAtLoginController::statusText() const {
    if (!m_hasLoadedStatus)
        return tr("Checking…");
    switch (m_status) {
    case LoginItemStatus::notRegistered:
        return tr("Off");
    case LoginItemStatus::enabled:
        return tr("On");
    case LoginItemStatus::notFound:
        return tr("Unavailable");
    default:
        return tr("Unknown");
    }
}

bool LaunchAtLoginController::isOn() const {
    return m_status == LoginItemStatus::enabled;
}

void LaunchAtLoginController::refreshStatus() {
    const int status = m_service.status();
    if (status != m_status) {
        m_status = status;
        emit statusChanged();
        if (m_hasLoadedStatus)
            emit statusTextChanged();
    }
    // The first read changes the text even when the status equals the initial notRegistered:
    // "Checking…" becomes "Off" without statusChanged. The flag check above keeps
    // statusTextChanged to one emission on that read.
    if (!m_hasLoadedStatus) {
        m_hasLoadedStatus = true;
        emit hasLoadedStatusChanged();
        emit statusTextChanged();
    }
}

void LaunchAtLoginController::setEnabled(bool on) {
    // Clearing first means a repeat of the same failure is signalled again.
    setErrorMessage(std::nullopt);
    const std::optional<QString> failure =
        on ? m_service.registerItem() : m_service.unregisterItem();
    if (failure)
        setErrorMessage(failure);
    refreshStatus();
}

void LaunchAtLoginController::setErrorMessage(std::optional<QString> message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

} // namespace quadrel
