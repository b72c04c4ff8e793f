// Window control end to end under each window manager people use: real
// clients, real window managers, and a second pair of eyes (DesktopProbe)
// that checks every frame Quadrel reports against what the server shows.
#include "DesktopControl.h"
#include "DesktopProbe.h"
#include "TestDesktop.h"
#include "WindowManagers.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

struct Placement {
    QString title;
    Rect frame;
};

class WindowManagerMatrix : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        const auto manager = windowManagerNamed(GetParam());
        ASSERT_TRUE(manager);
        if (const auto reason = reasonToSkip(*manager))
            GTEST_SKIP() << reason->toStdString();
        m_manager = *manager;
        m_desktop = std::make_unique<TestDesktop>(m_manager);
        ASSERT_TRUE(m_desktop->error().isEmpty()) << m_desktop->error().toStdString();
        m_probe = std::make_unique<DesktopProbe>(m_desktop->display());
        m_control = controlDesktop(m_desktop->display());
        ASSERT_TRUE(m_probe->isConnected() && m_control);
    }

    WindowControlling& windows() { return m_control->windows(); }

    /// Discovers until every title is listed (or five seconds pass).
    QList<WindowDescriptor> discoverAll(const QStringList& titles) {
        QList<WindowDescriptor> found;
        eventually([&] {
            found = runTask(windows().discoverWindows({}), 10s).value_or(QList<WindowDescriptor>{});
            return std::all_of(titles.begin(), titles.end(),
                               [&](const QString& title) { return listed(found, title); });
        });
        return found;
    }

    static const WindowDescriptor* listed(const QList<WindowDescriptor>& list,
                                          const QString& title) {
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const WindowDescriptor& w) { return w.title == title; });
        return it == list.end() ? nullptr : &*it;
    }

    /// The ids of these titles, in this order; empty when one is not listed.
    QList<QUuid> idsOf(const QStringList& titles) {
        const QList<WindowDescriptor> found = discoverAll(titles);
        QList<QUuid> ids;
        for (const QString& title : titles) {
            const WindowDescriptor* window = listed(found, title);
            if (!window)
                return {};
            ids.append(window->id);
        }
        return ids;
    }

    /// A window the report counts as arranged must stand where it was asked to:
    /// the report may fail a window, but never claim one it did not place.
    void expectReportIsTrue(const ArrangementReport& report, const QList<Placement>& expected) {
        int placed = 0;
        QStringList missed;
        for (const Placement& placement : expected) {
            const auto frame = m_probe->visibleFrame(placement.title);
            if (frame == placement.frame)
                ++placed;
            else
                missed << placement.title + QStringLiteral(" is at ") +
                              (frame ? toString(*frame) : QStringLiteral("nowhere")) +
                              QStringLiteral(", asked for ") + toString(placement.frame);
        }
        EXPECT_EQ(report.arrangedCount, placed)
            << "reported " << report.arrangedCount
            << " arranged; failures: " << report.failures.join("; ").toStdString()
            << "; seen: " << missed.join("; ").toStdString();
        EXPECT_EQ(report.failures.size(), expected.size() - placed)
            << report.failures.join("; ").toStdString();
    }

    WindowManager m_manager;
    std::unique_ptr<TestDesktop> m_desktop;
    std::unique_ptr<DesktopProbe> m_probe;
    std::unique_ptr<DesktopControl> m_control;
};

} // namespace

TEST_P(WindowManagerMatrix, ListsWindowsWithTheFramesTheUserSees) {
    m_desktop->startTestClient({"class=Editor,title=Notes,pos=300,200,size=600x400"});
    m_desktop->start("xterm", {"-T", "Terminal", "-geometry", "80x24+700+300"});
    m_desktop->start("xclock", {"-geometry", "200x200+100+600"});
    const QList<WindowDescriptor> found = discoverAll({"Notes", "Terminal", "xclock"});
    for (const QString title : {"Notes", "Terminal", "xclock"}) {
        const WindowDescriptor* window = listed(found, title);
        ASSERT_TRUE(window) << title.toStdString() << " is not listed";
        EXPECT_EQ(window->frame, m_probe->visibleFrame(title)) << title.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, WindowManagerMatrix, ::testing::ValuesIn([] {
                             QList<QString> names;
                             for (const WindowManager& manager : knownWindowManagers())
                                 names << manager.name;
                             return std::vector<QString>(names.begin(), names.end());
                         }()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });
