#include "shell/ShellAction.h"

#include <array>
#include <utility>

namespace quadrel {

namespace {

constexpr std::array<std::pair<ShellAction, const char*>, 4> names{{
    {ShellAction::reopen, "reopen"},
    {ShellAction::openPicker, "open-picker"},
    {ShellAction::quickSplit, "quick-split"},
    {ShellAction::repeatLastSplit, "repeat-last-split"},
}};

} // namespace

QByteArray wireName(ShellAction action) {
    for (const auto& [value, name] : names)
        if (value == action)
            return name;
    return {};
}

std::optional<ShellAction> actionFromWireName(const QByteArray& word) {
    for (const auto& [value, name] : names)
        if (word == name)
            return value;
    return std::nullopt;
}

} // namespace quadrel
