/*
 * Sets up one desktop, one temporary home and one probe for the whole test program, then runs the
 * tests against them. main() owns these objects and publishes them through file-level pointers,
 * which the ShellDesktop functions use to start programs, send input and read the desktop's state.
 * The environment is redirected to the desktop and the home before the QApplication is built, so
 * the application under test picks both up. Links are observed through a file: a script placed
 * first on the PATH appends to it, and openedUrls() reads it back.
 */
#include "ShellDesktop.h"

#include "QuadrelSession.h"
#include "platform/x11/X11Atoms.h"
#include "x11/TestDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace quadrel::test {

using namespace std::chrono_literals;

namespace {

// These point at locals of main() and own nothing. They are null until main() sets them, and the
// functions below use them unchecked, so call those only while the tests run, not from static
// initializers.
TestDesktop* theDesktop = nullptr;
QTemporaryDir* theHome = nullptr;
DesktopProbe* theProbe = nullptr;

QString openedLog() {
    return theHome->filePath("opened-urls");
}

/// An xdg-open of our own first on the PATH: it only writes down its argument.
void installFakeOpener() {
    const QString bin = theHome->filePath("bin");
    QDir().mkpath(bin);
    QFile opener(bin + "/xdg-open");
    opener.open(QIODevice::WriteOnly);
    // arg() replaces only %1, the log's path; the %s stays for the shell's printf. Each call
    // appends one line, so the file keeps the order of the requests.
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n")
                     .arg(openedLog())
                     .toLocal8Bit());
    opener.close();
    // Without the execute permission the PATH search would pass over the script and go on to a
    // real xdg-open.
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Put in front rather than in place of the old PATH, so that other programs are still found.
    qputenv("PATH", bin.toLocal8Bit() + ':' + qgetenv("PATH"));
}

} // namespace

namespace ShellDesktop {

const QByteArray& display() {
    return theDesktop->display();
}

QTemporaryDir& home() {
    return *theHome;
}

bool startTrayAndWindows() {
    theDesktop->start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request",
                                 "--height", "24", "--SetDockType", "true", "--SetPartialStrut",
                                 "true", "--expand", "true"});
    theDesktop->start("xterm", {"-geometry", "80x24+40+80", "-title", "terminal"});
    theDesktop->start("xclock", {"-geometry", "300x300+700+300"});
    // Each managed by the window manager, so that the picker's first look finds both.
    const auto managed = [](const QByteArray& instance) {
        // A window can exist before the window manager has taken it over, so its presence in the
        // root's _NET_CLIENT_LIST is what counts.
        const XcbConnection& c = theProbe->connection();
        auto list = c.reply<xcb_get_property_reply_t>(
            requestProperty(c, c.root(), c.atom(X11Atom::_NET_CLIENT_LIST), 256),
            std::chrono::steady_clock::now() + 2s);
        // No answer within two seconds counts as "not yet", and the polling below asks again.
        if (!list)
            return false;
        const auto clients = propertyValues(list.reply.get());
        for (xcb_window_t window : theProbe->clientsOf(instance))
            if (std::find(clients.begin(), clients.end(), window) != clients.end())
                return true;
        return false;
    };
    return eventually(
        [&] {
            return !theProbe->clientsOf("trayer").isEmpty() && managed("xterm") &&
                   managed("xclock");
        },
        15s);
}

void xdotool(const QStringList& arguments) {
    theDesktop->run("xdotool", arguments);
}

xcb_window_t activeWindow() {
    return theProbe->activeWindow();
}

std::optional<Rect> trayIcon() {
    // The application lives inside the test program, so its icon is looked up by this executable's
    // file name and not as "quadrel".
    return theProbe->trayIconGeometry(
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit());
}

bool syncWithWindowManager() {
    // The window manager answers _NET_REQUEST_FRAME_EXTENTS for a window it
    // does not manage yet by setting _NET_FRAME_EXTENTS on it, in turn with
    // everything it was sent before.
    const XcbConnection& c = theProbe->connection();
    const xcb_window_t window = xcb_generate_id(c.get());
    // Never mapped, so the window manager does not come to manage it. It is new on each call, so
    // an answer to an earlier call cannot be mistaken for this one.
    xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, window, c.root(), 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t extents = c.atom(X11Atom::_NET_FRAME_EXTENTS);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    auto atom = c.reply<xcb_intern_atom_reply_t>(
        xcb_intern_atom(c.get(), 0, 26, "_NET_REQUEST_FRAME_EXTENTS"),
        std::chrono::steady_clock::now() + 2s);
    if (!atom)
        return false;
    request.type = atom.reply->atom;
    // Sent to the root with the substructure masks, which is how a client message reaches the
    // window manager.
    xcb_send_event(c.get(), 0, c.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c.get());
    // A property that is not set is reported with type XCB_NONE, so any other type is the answer.
    const bool answered = eventually([&] {
        auto property = c.reply<xcb_get_property_reply_t>(requestProperty(c, window, extents, 4),
                                                          std::chrono::steady_clock::now() + 2s);
        return property && property.reply->type != XCB_NONE;
    });
    xcb_destroy_window(c.get(), window);
    xcb_flush(c.get());
    return answered;
}

// The list is empty when nothing was opened, as the script creates the file on its first call.
// Splitting "a\n" gives "a" and an empty piece, which is skipped.
QList<QUrl> openedUrls() {
    QFile log(openedLog());
    QList<QUrl> urls;
    if (log.open(QIODevice::ReadOnly))
        for (const QByteArray& line : log.readAll().split('\n'))
            if (!line.isEmpty())
                urls << QUrl::fromEncoded(line);
    return urls;
}

} // namespace ShellDesktop

} // namespace quadrel::test

using namespace quadrel::test;

// The order of the locals matters: they are destroyed in reverse, so the application goes before
// the probe, the home and the desktop it uses.
int main(int argc, char** argv) {
    TestDesktop desktop;
    QTemporaryDir home;
    if (!desktop.error().isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(desktop.error()));
        return 1;
    }
    DesktopProbe probe(desktop.display());
    // Set before installFakeOpener(), which already needs theHome.
    theDesktop = &desktop;
    theHome = &home;
    theProbe = &probe;
    installFakeOpener();
    qputenv("DISPLAY", desktop.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:"); // no bus started on the side
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(".local/share").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    // Data folders without Quadrel's help page.
    QDir().mkpath(home.filePath("data"));
    qputenv("XDG_DATA_DIRS", home.filePath("data").toLocal8Bit());
    // Built after the environment is complete, since Qt chooses its platform and display here. It
    // also removes the arguments it knows from argv before GoogleTest reads the rest.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
