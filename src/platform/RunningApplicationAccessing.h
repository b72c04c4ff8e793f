#pragma once

#include "split/ApplicationIcon.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace quadrel {

/// How an application takes part in the desktop.
enum class ActivationPolicy {
    /// An ordinary application with windows of its own in the task bar.
    regular,
    /// Shows windows (panels, tray menus) but has no ordinary window.
    accessory,
    /// Shows no window at all.
    prohibited,
};

/// One running application. The object stays valid after the application quits
/// (it then reports isTerminated). Members may be called from any thread.
class RunningApplicationAccessing {
public:
    virtual ~RunningApplicationAccessing() = default;

    /// Its process.
    virtual std::int32_t processIdentifier() const = 0;
    /// Its stable identifier (desktop entry id), when it has one.
    virtual std::optional<QString> bundleIdentifier() const = 0;
    /// Its name in the user's language, when it has one.
    virtual std::optional<QString> localizedName() const = 0;
    /// Its icon, or null when it has none.
    virtual SharedApplicationIcon icon() const = 0;
    /// How it takes part in the desktop.
    virtual ActivationPolicy activationPolicy() const = 0;
    /// The process has ended.
    virtual bool isTerminated() const = 0;
    /// All its windows are hidden (minimized for it).
    virtual bool isHidden() const = 0;
    /// It owns the active window.
    virtual bool isActive() const = 0;
    /// Asks to hide all its windows; whether the request was accepted.
    virtual bool hide() = 0;
    /// Asks to show its hidden windows again; whether the request was accepted.
    virtual bool unhide() = 0;
    /// Asks to make it the active application; whether the request was accepted.
    virtual bool activate() = 0;
};

using RunningApplication = std::shared_ptr<RunningApplicationAccessing>;

} // namespace quadrel
