// Splitting real windows from the panel, with the keyboard only, and undoing it.
#include "E2eFixture.h"

#include "platform/x11/X11Platform.h"
#include "split/LayoutEngine.h"

#include <algorithm>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

/// Frames in a canonical order, to compare two sets of them.
QList<Rect> sorted(QList<Rect> frames) {
    std::sort(frames.begin(), frames.end(), [](const Rect& a, const Rect& b) {
        return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
    });
    return frames;
}

} // namespace

TEST_F(E2eTest, KeyboardSplitInThePanelArrangesExactlyAsTheLayoutEngineSaysAndUndoRestores) {
    // Three applications whose windows take any size: xclock and two of our clients.
    desktop.stop(xterm);
    desktop.startTestClient({"class=Editor,title=Notes,size=500x400,pos=200,200"});
    desktop.startTestClient({"class=Viewer,title=Photos,size=600x300,pos=900,600"});
    ASSERT_TRUE(eventually(
        [&] {
            return !probe->clientsOf("editor").isEmpty() && !probe->clientsOf("viewer").isEmpty();
        },
        10s));
    QList<xcb_window_t> clients =
        probe->clientsOf("xclock") + probe->clientsOf("editor") + probe->clientsOf("viewer");
    ASSERT_EQ(clients.size(), 3);
    auto framesNow = [&] {
        QList<Rect> frames;
        for (xcb_window_t client : clients)
            frames.append(decoratedFrame(probe->connection(), client));
        return frames;
    };
    const QList<Rect> before = framesNow();

    QuadrelSession quadrel(desktop);
    ASSERT_TRUE(quadrel.start());
    const std::optional<xcb_window_t> panel = waitForPanel(15s);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == *panel; }));
    // Keys choose among the windows once the first refresh has listed them.
    ASSERT_TRUE(eventually([&] { return probe->title(*panel).startsWith("3 windows"); }, 10s))
        << probe->title(*panel).toStdString();
    // The two windows chosen for a start are let go, then the third and the
    // first listed are chosen, in that order; Return splits.
    ASSERT_TRUE(xdotool({"key", "--delay", "80", "1", "2", "3", "1", "Return"}));
    EXPECT_TRUE(eventually([&] { return !this->panel(); }, 10s)) << "a split hides the panel";

    const auto platform = X11Platform::open(desktop.display());
    const QList<X11Monitor> monitors = platform->screens().monitors();
    ASSERT_EQ(monitors.size(), 1);
    const auto expected =
        LayoutEngine::frames(SplitLayout::twoColumns, monitors[0].usableArea, SplitRatio::equal, 8);
    ASSERT_TRUE(std::holds_alternative<std::vector<Rect>>(expected));
    const std::vector<Rect>& target = std::get<std::vector<Rect>>(expected);
    QList<Rect> after;
    ASSERT_TRUE(eventually(
        [&] {
            after = framesNow();
            QList<Rect> moved;
            for (qsizetype i = 0; i < after.size(); ++i)
                if (after[i] != before[i])
                    moved.append(after[i]);
            return sorted(moved) == sorted({target[0], target[1]});
        },
        10s))
        << toString(after[0]).toStdString() << " " << toString(after[1]).toStdString() << " "
        << toString(after[2]).toStdString() << "\n"
        << quadrel.log().toStdString();
    EXPECT_EQ(std::count(after.begin(), after.end(), target[0]) +
                  std::count(after.begin(), after.end(), target[1]),
              2);

    // Undo, from the panel again, once the split has finished (bringing the
    // windows forward takes the focus from the panel before that).
    EXPECT_TRUE(eventually([&] { return quadrel.log().contains("Arranged 2 windows"); }, 10s));
    EXPECT_EQ(quadrel.run({"--open-picker"}), 0);
    const std::optional<xcb_window_t> again = waitForPanel(5s);
    ASSERT_TRUE(again) << quadrel.log().toStdString();
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == *again; }));
    ASSERT_TRUE(xdotool({"key", "ctrl+z"}));
    EXPECT_TRUE(eventually([&] { return framesNow() == before; }, 10s))
        << quadrel.log().toStdString();
}
