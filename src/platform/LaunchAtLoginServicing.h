#pragma once

#include <QString>

#include <optional>

namespace quadrel {

/// The login-item states a service reports. Other values may arrive and are
/// shown as unknown.
namespace LoginItemStatus {
inline constexpr int notRegistered = 0;
inline constexpr int enabled = 1;
inline constexpr int notFound = 3;
} // namespace LoginItemStatus

/// Starts the program when the user logs in. Calls are synchronous and never
/// throw; a failure comes back as the system's reason.
class LaunchAtLoginServicing {
public:
    virtual ~LaunchAtLoginServicing() = default;

    /// The current state, read afresh on every call (see LoginItemStatus).
    virtual int status() const = 0;
    /// Registers the program; the reason when that failed.
    virtual std::optional<QString> registerItem() = 0;
    /// Removes the registration; the reason when that failed.
    virtual std::optional<QString> unregisterItem() = 0;
    /// Shows the user where login items are kept.
    virtual void openLoginItemsSettings() = 0;
};

} // namespace quadrel
