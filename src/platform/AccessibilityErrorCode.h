#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace quadrel {

/// The result code of an accessibility call: 0 on success, else one of the
/// negative codes below (any other value may occur and is kept as it is).
using AccessibilityErrorCode = std::int32_t;

/// The codes window control gives meaning to, with their numeric values.
namespace AccessibilityError {
inline constexpr AccessibilityErrorCode success = 0;
inline constexpr AccessibilityErrorCode failure = -25200;
inline constexpr AccessibilityErrorCode illegalArgument = -25201;
inline constexpr AccessibilityErrorCode invalidElement = -25202;
inline constexpr AccessibilityErrorCode cannotComplete = -25204;
inline constexpr AccessibilityErrorCode attributeUnsupported = -25205;
inline constexpr AccessibilityErrorCode actionUnsupported = -25206;
inline constexpr AccessibilityErrorCode notImplemented = -25208;
inline constexpr AccessibilityErrorCode apiDisabled = -25211;
inline constexpr AccessibilityErrorCode noValue = -25212;
} // namespace AccessibilityError

/// A read's answer: the code, and the value when the call gave one.
template <typename T>
struct AccessibilityResult {
    AccessibilityErrorCode code = AccessibilityError::failure;
    std::optional<T> value;

    /// The value, present only when the call succeeded and gave one.
    std::optional<T> valueIfSucceeded() const {
        return code == AccessibilityError::success ? value : std::nullopt;
    }

    static AccessibilityResult succeeded(T v) {
        return {AccessibilityError::success, std::move(v)};
    }
    static AccessibilityResult failed(AccessibilityErrorCode c) { return {c, std::nullopt}; }
};

} // namespace quadrel
