// A window client can end while one of its requests is still out on its
// worker (Quadrel closing mid-refresh). The request then ends quietly: it
// must not touch the client it belonged to.
#include "support/FakeDesktop.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <semaphore>

using namespace quadrel;
using namespace quadrel::test;

namespace {

constexpr std::int32_t ownProcess = 1;

QList<QUuid> discoveredIds(WindowClient& client) {
    QList<QUuid> ids;
    for (const WindowDescriptor& window :
         runTask(client.discoverWindows({})).value_or(QList<WindowDescriptor>{}))
        ids.append(window.id);
    return ids;
}

/// What the request reported, as text, once it ends.
using Request = std::function<QCoro::Task<QString>(WindowClient&, QList<QUuid>)>;

} // namespace

TEST(AWindowClientEndedWhileARequestIsOut, LetsTheRequestEndWithoutTouchingIt) {
    const struct {
        const char* what;
        bool arrangedBefore;
        Request start;
    } cases[] = {
        {"discovery", false,
         [](WindowClient& client, QList<QUuid>) -> QCoro::Task<QString> {
             auto windows = client.discoverWindows({});
             co_return QString::number((co_await std::move(windows)).size()) + " windows";
         }},
        {"arrangement", false,
         [](WindowClient& client, QList<QUuid> ids) -> QCoro::Task<QString> {
             auto report =
                 client.arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8);
             co_return QString::number((co_await std::move(report)).arrangedCount) + " arranged";
         }},
        {"undo", true,
         [](WindowClient& client, QList<QUuid>) -> QCoro::Task<QString> {
             auto report = client.restoreLastArrangement();
             co_return QString::number((co_await std::move(report)).arrangedCount) + " restored";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDesktop desktop;
        desktop.addApplication(101, "Editor");
        desktop.addWindow(101, "notes", {100, 100, 800, 600});
        desktop.addApplication(102, "Viewer");
        desktop.addWindow(102, "photo", {200, 150, 640, 480});
        auto client = std::make_unique<WindowClient>(desktop, desktop.screens, ownProcess);
        const QList<QUuid> ids = discoveredIds(*client);
        ASSERT_EQ(ids.size(), 2);
        if (c.arrangedBefore) {
            ASSERT_TRUE(runTask(
                client->arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8)));
        }

        // The worker waits in its first read until the request is out and
        // the client is on its way down.
        std::binary_semaphore letGo{0};
        desktop.beforeReading = [&] {
            letGo.acquire();
            letGo.release();
        };
        QCoro::Task<QString> request = c.start(*client, ids);
        letGo.release();
        client.reset();

        const std::optional<QString> reported = runTask(std::move(request));
        ASSERT_TRUE(reported.has_value()) << "the request never ended";
        EXPECT_TRUE(reported->startsWith("0 ")) << reported->toStdString();
    }
}
