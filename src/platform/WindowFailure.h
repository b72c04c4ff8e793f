#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace quadrel {

/// Why the desktop could not do what window control asked.
enum class WindowFailure {
    /// The window no longer exists.
    closed,
    /// No answer came in time (from the window manager or the display server).
    timedOut,
    /// The window or the window manager declined the request.
    refused,
    /// This desktop cannot do that at all.
    unsupported,
    /// Window control is not possible right now (no display, no window manager).
    unavailable,
};

/// A value, or the failure that kept the desktop from giving it.
template <typename T>
class WindowResult {
public:
    WindowResult(T value)
        : m_value(std::move(value)) {}
    WindowResult(WindowFailure failure)
        : m_value(failure) {}

    bool hasValue() const { return std::holds_alternative<T>(m_value); }
    explicit operator bool() const { return hasValue(); }
    const T& value() const { return std::get<T>(m_value); }
    T& value() { return std::get<T>(m_value); }
    const T* operator->() const { return &value(); }
    std::optional<T> optional() const {
        return hasValue() ? std::optional<T>(value()) : std::nullopt;
    }
    std::optional<WindowFailure> failure() const {
        return hasValue() ? std::nullopt : std::optional(std::get<WindowFailure>(m_value));
    }

private:
    std::variant<T, WindowFailure> m_value;
};

/// What a request that gives back nothing says: none when it was done.
using WindowOutcome = std::optional<WindowFailure>;

} // namespace quadrel
