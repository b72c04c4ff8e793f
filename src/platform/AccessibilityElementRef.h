#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace quadrel {

/// The platform's reference to one accessibility element: an application
/// (by process) or one of its windows (by the platform's window token).
/// Copies share one reference, and with it the messaging timeout set on it;
/// a reference made anew starts with the platform's default timeout.
/// Equality and hashing of elements are the platform's (Accessibility).
class AccessibilityElementRef {
public:
    enum class Kind { none, application, window };

    /// A null reference; every call on it fails with invalidElement.
    AccessibilityElementRef() = default;

    static AccessibilityElementRef forApplication(std::int32_t processIdentifier) {
        return AccessibilityElementRef(Kind::application, processIdentifier, 0);
    }
    static AccessibilityElementRef forWindow(std::int32_t processIdentifier,
                                             std::uint64_t windowToken) {
        return AccessibilityElementRef(Kind::window, processIdentifier, windowToken);
    }

    Kind kind() const { return m_shared ? m_shared->kind : Kind::none; }
    bool isNull() const { return !m_shared; }
    /// The process the reference was made for.
    std::int32_t processIdentifier() const { return m_shared ? m_shared->processIdentifier : 0; }
    /// The platform's token of the window (an X window id on X11); 0 for an application.
    std::uint64_t windowToken() const { return m_shared ? m_shared->windowToken : 0; }

    /// The messaging timeout last stored on this reference; zero when none was.
    std::chrono::milliseconds messagingTimeout() const {
        return m_shared ? std::chrono::milliseconds(m_shared->timeoutMs.load())
                        : std::chrono::milliseconds(0);
    }
    /// Where the platform keeps a timeout set through Accessibility::setMessagingTimeout.
    void storeMessagingTimeout(std::chrono::milliseconds timeout) const {
        if (m_shared)
            m_shared->timeoutMs.store(timeout.count());
    }

    /// Same reference (not merely the same element: use Accessibility::elementsEqual for that).
    bool sharesReferenceWith(const AccessibilityElementRef& other) const {
        return m_shared == other.m_shared;
    }

private:
    struct Shared {
        Kind kind;
        std::int32_t processIdentifier;
        std::uint64_t windowToken;
        std::atomic<std::int64_t> timeoutMs{0};
    };

    AccessibilityElementRef(Kind kind, std::int32_t processIdentifier, std::uint64_t windowToken)
        : m_shared(new Shared{kind, processIdentifier, windowToken}) {}

    std::shared_ptr<Shared> m_shared;
};

} // namespace quadrel
