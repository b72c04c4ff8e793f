#include "platform/shared/DesktopEntryIndex.h"
#include "platform/x11/X11ApplicationIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quadrel;

namespace {

const DesktopEntry editor{"org.example.TextEditor", "Text Editor", "accessories-text-editor"};
const DesktopEntry terminal{"xterm", "XTerm", "utilities-terminal"};

DesktopEntryIndex sampleIndex() {
    DesktopEntryIndex index;
    index.add(editor, "Gnome-text-editor");
    index.add(terminal);
    return index;
}

} // namespace

TEST(DesktopEntryIndex, MatchesByApplicationIdThenStartupClassThenEntryId) {
    const DesktopEntryIndex index = sampleIndex();
    struct Case {
        const char* name;
        QString applicationId;
        std::optional<WindowClass> windowClass;
        std::optional<DesktopEntry> expected;
    };
    const Case cases[] = {
        {"application id", "org.example.TextEditor", WindowClass{"x", "Other"}, editor},
        {"application id with suffix", "org.example.TextEditor.desktop", std::nullopt, editor},
        {"unknown application id falls back to the class", "org.example.Gone",
         WindowClass{"xterm", "XTerm"}, terminal},
        {"startup class", "", WindowClass{"gnome-text-editor", "Gnome-text-editor"}, editor},
        {"entry id regardless of case", "", WindowClass{"XTERM", "Whatever"}, terminal},
        {"nothing installed", "", WindowClass{"xlogo", "XLogo"}, std::nullopt},
        {"no class", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.match(c.applicationId, c.windowClass), c.expected) << c.name;
}

TEST(DesktopEntryIndex, ApplicationsTakeTheirEntrysIdentityNameAndIcon) {
    X11DesktopSnapshot snapshot;
    auto addWindow = [&](xcb_window_t window, std::int32_t pid, WindowClass windowClass) {
        X11ClientState state;
        state.window = window;
        state.processIdentifier = pid;
        state.windowClass = windowClass;
        snapshot.topFirst.append(window);
        snapshot.clients.insert(window, state);
    };
    addWindow(1, 10, {"gnome-text-editor", "Gnome-text-editor"});
    addWindow(2, 20, {"xlogo", "XLogo"});
    X11ClientState unnamed;
    unnamed.window = 3;
    unnamed.processIdentifier = 30;
    snapshot.topFirst.append(3);
    snapshot.clients.insert(3, unnamed);

    const auto installed = describeApplication(snapshot, 10, sampleIndex());
    EXPECT_EQ(installed.identifier, "org.example.TextEditor");
    EXPECT_EQ(installed.name, "Text Editor");
    ASSERT_TRUE(installed.icon);
    EXPECT_EQ(installed.icon->themeIconName, "accessories-text-editor");

    const auto classOnly = describeApplication(snapshot, 20, sampleIndex());
    EXPECT_EQ(classOnly.identifier, "XLogo");
    EXPECT_EQ(classOnly.name, "XLogo");
    EXPECT_FALSE(classOnly.icon);

    const auto nameless = describeApplication(snapshot, 30, sampleIndex());
    EXPECT_EQ(nameless.identifier, std::nullopt);
    EXPECT_EQ(nameless.name, std::nullopt);
}

TEST(DesktopEntryIndex, ReadsTheEntriesInstalledInTheDataFolders) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(QDir(data.path()).mkpath("applications"));
    QFile entry(data.filePath("applications/org.example.Notes.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Notes\nName[de]=Notizen\n"
                "Exec=/bin/true\nIcon=accessories-notes\nStartupWMClass=NotesWindow\n");
    entry.close();
    // Only this folder: nothing else read by GIO in this process yet.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
    qputenv("LC_ALL", "C");
    const DesktopEntryIndex index = DesktopEntryIndex::installed();
    EXPECT_EQ(index.match("", WindowClass{"notes", "NotesWindow"}),
              (DesktopEntry{"org.example.Notes", "Notes", "accessories-notes"}));
}
