#pragma once

#include "shell/ShellAction.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quadrel {

/// What one start of `quadrel` was asked to do.
struct CommandLine {
    enum class Mode { start, action, diagnose, help, version, error };

    Mode mode = Mode::start;
    /// With `action`: what to hand to the running instance.
    std::optional<ShellAction> action;
    /// With `help`, `version` and `error`: what to print.
    QString text;

    /// Reads the arguments (the program's name first).
    static CommandLine parse(const QStringList& arguments);
};

} // namespace quadrel
