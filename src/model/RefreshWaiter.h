#pragma once

#include <coroutine>
#include <memory>
#include <utility>

namespace quadrel {

/// One caller waiting for the refresh loop to end. The caller awaits it, the
/// model keeps a copy (copies share one wait) and the loop calls finish(): a
/// caller that has suspended is resumed then, and one whose wait finished
/// before it could suspend does not suspend at all, so nobody is resumed from
/// inside its own suspension.
class RefreshWaiter {
public:
    bool await_ready() const noexcept { return m_wait->finished; }
    void await_suspend(std::coroutine_handle<> caller) noexcept { m_wait->caller = caller; }
    void await_resume() const noexcept {}

    /// Ends the wait; resumes the caller if it is suspended. Once only.
    void finish() const {
        if (m_wait->finished)
            return;
        m_wait->finished = true;
        if (std::coroutine_handle<> caller = std::exchange(m_wait->caller, {}))
            caller.resume();
    }

private:
    struct Wait {
        bool finished = false;
        std::coroutine_handle<> caller;
    };
    std::shared_ptr<Wait> m_wait = std::make_shared<Wait>();
};

} // namespace quadrel
