#pragma once

#include <coroutine>
#include <vector>

namespace quadrel::test {

/// A point where a fake's coroutine waits until the test lets it go on, so a
/// test can act while an operation is suspended. Closed gates hold every
/// arrival; `release()` lets the current ones go and keeps later ones waiting;
/// an open gate holds nobody.
class Gate {
public:
    struct Awaiter {
        Gate& gate;
        bool await_ready() const noexcept { return gate.m_open; }
        void await_suspend(std::coroutine_handle<> handle) { gate.m_waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{*this}; }

    void close() { m_open = false; }
    bool isOpen() const { return m_open; }
    int waitingCount() const { return static_cast<int>(m_waiting.size()); }

    /// Resumes the waiting coroutines in arrival order; the gate stays as it is.
    void release() {
        auto waiting = std::move(m_waiting);
        m_waiting.clear();
        for (auto handle : waiting)
            handle.resume();
    }

    /// Opens the gate for good and lets everyone waiting go on.
    void open() {
        m_open = true;
        release();
    }

private:
    bool m_open = true;
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace quadrel::test
