// Which backend a session gets, and the sentence that says why.
#include "platform/backend/DesktopBackends.h"

#include <gtest/gtest.h>

using namespace quadrel;

namespace {

struct Case {
    const char* name;
    SessionFacts facts;
    const char* backend;
    /// A part of the reason.
    const char* says;
};

SessionFacts x11Session() {
    SessionFacts facts;
    facts.x11Display = ":0";
    facts.sessionType = "x11";
    return facts;
}

SessionFacts waylandSession(const QString& desktop) {
    SessionFacts facts;
    facts.waylandDisplay = "wayland-1";
    facts.x11Display = ":0"; // XWayland
    facts.sessionType = "wayland";
    facts.currentDesktop = desktop;
    return facts;
}

SessionFacts with(SessionFacts facts, void (*change)(SessionFacts&)) {
    change(facts);
    return facts;
}

} // namespace

TEST(BackendChoice, PicksTheBackendThatFitsTheSessionAndSaysWhy) {
    const Case cases[] = {
        {"X11 session", x11Session(), "x11", "the X11 display :0 with an EWMH window manager"},
        {"i3 on X11", with(x11Session(), [](SessionFacts& f) { f.i3Socket = "/run/i3/ipc"; }),
         "i3ipc", "i3's IPC socket /run/i3/ipc"},
        {"sway",
         with(waylandSession("sway"), [](SessionFacts& f) { f.swaySocket = "/run/s.sock"; }),
         "i3ipc", "sway's IPC socket /run/s.sock (SWAYSOCK)"},
        {"KDE Plasma on Wayland", waylandSession("KDE"), "kwin",
         "KDE Plasma's KWin, through a KWin script on the session bus"},
        // Plasma on X11 is served by its EWMH window manager.
        {"KDE Plasma on X11", with(x11Session(), [](SessionFacts& f) { f.currentDesktop = "KDE"; }),
         "x11", "the X11 display :0"},
        {"kwin asked for", with(x11Session(), [](SessionFacts& f) { f.requestedBackend = "kwin"; }),
         "kwin", "QUADREL_BACKEND asks for it: KDE Plasma's KWin"},
        // XWayland's windows alone are not the desktop's: no control there.
        {"GNOME on Wayland", waylandSession("ubuntu:GNOME"), "",
         "Wayland session of ubuntu: it needs a compositor that lets it place windows"},
        {"Wayland without a name",
         with(waylandSession(""), [](SessionFacts& f) { f.waylandDisplay.clear(); }), "",
         "Wayland session of an unnamed desktop"},
        {"nothing", SessionFacts{}, "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        // Asked for by name: XWayland can be had in a Wayland session.
        {"x11 asked for",
         with(waylandSession("KDE"), [](SessionFacts& f) { f.requestedBackend = "x11"; }), "x11",
         "QUADREL_BACKEND asks for it: the X11 display :0"},
        {"i3ipc asked for without a socket",
         with(x11Session(), [](SessionFacts& f) { f.requestedBackend = "i3ipc"; }), "",
         "QUADREL_BACKEND asks for i3ipc, but this session has nothing it could connect to."},
        {"unknown name", with(x11Session(), [](SessionFacts& f) { f.requestedBackend = "weston"; }),
         "", "QUADREL_BACKEND names “weston”, which is none of i3ipc, kwin, gnome, x11."},
        {"GNOME on Wayland with its session bus",
         with(waylandSession("ubuntu:GNOME"),
              [](SessionFacts& f) { f.sessionBus = "unix:path=/b"; }),
         "gnome", "GNOME Shell on Wayland, through the Shell extension window-control@"},
        // On X11 the window manager of GNOME Shell speaks EWMH.
        {"GNOME on X11",
         with(x11Session(),
              [](SessionFacts& f) {
                  f.currentDesktop = "GNOME";
                  f.sessionBus = "unix:path=/b";
              }),
         "x11", "the X11 display :0"},
        {"gnome asked for",
         with(x11Session(),
              [](SessionFacts& f) {
                  f.requestedBackend = "gnome";
                  f.sessionBus = "unix:path=/b";
              }),
         "gnome",
         "QUADREL_BACKEND asks for it: the session bus, through the GNOME Shell extension"},
    };
    for (const Case& c : cases) {
        const BackendChoice choice = chooseBackend(c.facts);
        EXPECT_EQ(choice.backend, QLatin1String(c.backend)) << c.name;
        EXPECT_TRUE(choice.reason.contains(QString::fromUtf8(c.says)))
            << c.name << ": " << choice.reason.toStdString();
    }
}

TEST(BackendChoice, WithNoBackendEveryRequestFailsAsUnavailableWithTheReason) {
    const BackendChoice choice = chooseBackend(waylandSession("GNOME"));
    const auto platform = openBackend(choice, waylandSession("GNOME"), {});
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->backend(), "none");
    EXPECT_FALSE(platform->windowSystem().checkAvailability());
    EXPECT_EQ(platform->windowSystem().readDesktop(std::chrono::seconds(1)).failure(),
              WindowFailure::unavailable);
    EXPECT_EQ(platform->describe().problem, choice.reason);
    EXPECT_EQ(platform->windowSystem().unavailableReason(), choice.reason);
}
