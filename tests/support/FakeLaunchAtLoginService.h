#pragma once

#include "platform/LaunchAtLoginServicing.h"

#include <optional>

namespace quadrel::test {

/// A login-item service that keeps its state in memory. Registering gives
/// `statusAfterRegister`; a scripted failure leaves the status as it was.
class FakeLaunchAtLoginService : public LaunchAtLoginServicing {
public:
    int currentStatus = LoginItemStatus::notRegistered;
    int statusAfterRegister = LoginItemStatus::enabled;
    std::optional<QString> registerFailure;
    std::optional<QString> unregisterFailure;

    mutable int statusReads = 0;
    int registerCalls = 0;
    int unregisterCalls = 0;
    int openSettingsCalls = 0;

    int status() const override {
        ++statusReads;
        return currentStatus;
    }
    std::optional<QString> registerItem() override {
        ++registerCalls;
        if (!registerFailure)
            currentStatus = statusAfterRegister;
        return registerFailure;
    }
    std::optional<QString> unregisterItem() override {
        ++unregisterCalls;
        if (!unregisterFailure)
            currentStatus = LoginItemStatus::notRegistered;
        return unregisterFailure;
    }
    void openLoginItemsSettings() override { ++openSettingsCalls; }
};

} // namespace quadrel::test
