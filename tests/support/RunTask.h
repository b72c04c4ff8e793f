#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

namespace quadrel::test {

namespace detail {

template <typename T>
struct TaskState {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <typename T>
QCoro::Task<> awaitInto(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
    } else {
        state->value = co_await std::move(task);
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

template <typename T>
std::shared_ptr<TaskState<T>> drive(QCoro::Task<T> task, std::chrono::milliseconds timeout) {
    auto state = std::make_shared<TaskState<T>>();
    auto runner = awaitInto<T>(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    return state;
}

} // namespace detail

/// Runs a coroutine to completion in a local event loop, for at most `timeout`.
/// Gives its result, or none when it did not finish in time. Assert on the
/// result outside the coroutine: ASSERT_* cannot be used inside one.
template <typename T>
std::optional<T> runTask(QCoro::Task<T> task,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto state = detail::drive<T>(std::move(task), timeout);
    if (!state->done)
        return std::nullopt;
    return std::move(state->value);
}

/// Runs a task without a result; true when it finished within `timeout`.
inline bool runVoidTask(QCoro::Task<> task,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return detail::drive<void>(std::move(task), timeout)->done;
}

/// Processes events until `condition` holds or `timeout` passes; whether it held.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    if (condition())
        return true;
    poll.start(1);
    loop.exec();
    return condition();
}

} // namespace quadrel::test
