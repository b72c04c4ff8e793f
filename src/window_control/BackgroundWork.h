#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace quadrel {

/// Runs `work` on a thread of `pool`; the future carries its result and can be
/// awaited from a coroutine on the main thread.
template <typename Work>
QFuture<std::invoke_result_t<Work>> runInPool(QThreadPool& pool, Work work) {
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace quadrel
