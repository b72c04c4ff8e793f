// GIO first: its headers use names that Qt defines as macros.
#include <gio/gdesktopappinfo.h>

#include "platform/shared/DesktopEntryIndex.h"
#include "platform/x11/X11ApplicationIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quadrel;

namespace {

// The two samples differ in how a window finds them: this one is added with a startup class, the
// terminal below only under its identifier.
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
        // Empty when neither the application id nor the class leads to an entry.
        std::optional<DesktopEntry> expected;
    };
    // The first case gives a class that fits nothing, which shows that the application id alone is
    // enough. In the third the id is unknown, so the class decides. The upper-case XTERM still
    // finds the entry `xterm`.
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
    // A window has to be entered twice, in the stacking order and among the clients, for the
    // snapshot to be consistent.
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
    // Has neither a class nor any other name, so nothing can be looked up for it.
    X11ClientState unnamed;
    unnamed.window = 3;
    unnamed.processIdentifier = 30;
    snapshot.topFirst.append(3);
    snapshot.clients.insert(3, unnamed);

    // The window carries only its class; the identifier, name and icon all come from the entry
    // that this class finds.
    const auto installed = describeApplication(snapshot, 10, sampleIndex());
    EXPECT_EQ(installed.identifier, "org.example.TextEditor");
    EXPECT_EQ(installed.name, "Text Editor");
    ASSERT_TRUE(installed.icon);
    EXPECT_EQ(installed.icon->themeIconName, "accessories-text-editor");

    // Without an entry, the second part of the window class serves as both identifier and name.
    // There is no icon to offer.
    const auto classOnly = describeApplication(snapshot, 20, sampleIndex());
    EXPECT_EQ(classOnly.identifier, "XLogo");
    EXPECT_EQ(classOnly.name, "XLogo");
    EXPECT_FALSE(classOnly.icon);

    const auto nameless = describeApplication(snapshot, 30, sampleIndex());
    // No value at all, rather than an empty string, so the caller can tell that nothing is known.
    EXPECT_EQ(nameless.identifier, std::nullopt);
    EXPECT_EQ(nameless.name, std::nullopt);
}

TEST(DesktopEntryIndex, ReadsTheEntriesInstalledInTheDataFolders) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(QDir(data.path()).mkpath("applications"));
    // The file name without its ending becomes the identifier of the entry.
    QFile entry(data.filePath("applications/org.example.Notes.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Notes\nName[de]=Notizen\n"
                "Exec=/bin/true\nIcon=accessories-notes\nStartupWMClass=NotesWindow\n");
    // Closing writes the buffered text to disk; the index reads the file by itself further down.
    entry.close();
    // Only this folder: nothing else read by GIO in this process yet.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
    // Asks for the plain name, so the expected result is Notes and not the German Notizen.
    qputenv("LC_ALL", "C");
    // The folders and the language come from the environment, so this call must follow the
    // settings above.
    const DesktopEntryIndex index = DesktopEntryIndex::installed();
    EXPECT_EQ(index.match("", WindowClass{"notes", "NotesWindow"}),
              (DesktopEntry{"org.example.Notes", "Notes", "accessories-notes"}));
}

namespace {

/// Writes a file below `root`, making its folders.
void writeFile(const QString& root, const QString& relativePath, const QByteArray& contents) {
    const QFileInfo info(QDir(root).filePath(relativePath));
    // A fatal assertion leaves only this function, and gtest allows it here because the function
    // returns nothing. The calling test carries on after such a failure.
    ASSERT_TRUE(QDir().mkpath(info.absolutePath()));
    QFile file(info.absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

/// What GLib's own application list (the desktop's menus use it) says is installed.
QList<DesktopEntry> installedAsGioSeesIt() {
    QList<DesktopEntry> entries;
    // The caller owns both the list and its elements, which is why both are released together
    // after the loop.
    GList* all = g_app_info_get_all();
    for (GList* item = all; item; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        DesktopEntry entry;
        // Cuts the eight characters of ".desktop" from the end, so "org.example.Notes.desktop"
        // becomes "org.example.Notes".
        entry.id = QString::fromUtf8(g_app_info_get_id(info)).chopped(8);
        entry.name = QString::fromUtf8(g_app_info_get_name(info));
        // An icon given as a file is not a themed icon, so its name stays empty. Of several theme
        // names the first is taken.
        if (GIcon* icon = g_app_info_get_icon(info); icon && G_IS_THEMED_ICON(icon))
            entry.iconName = QString::fromUtf8(g_themed_icon_get_names(G_THEMED_ICON(icon))[0]);
        entries.append(entry);
    }
    g_list_free_full(all, g_object_unref);
    // Brings the list into order by identifier, which is the order the index is compared in below;
    // GLib's own order would make the comparison depend on chance.
    std::sort(entries.begin(), entries.end(),
              [](const DesktopEntry& a, const DesktopEntry& b) { return a.id < b.id; });
    return entries;
}

} // namespace

TEST(DesktopEntryIndex, TakesTheEntriesTheDesktopsOwnApplicationListTakes) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Three data folders in falling order of precedence: the user's, then `local`, then `system`.
    // An entry in an earlier one masks an entry with the same identifier in a later one.
    const QString home = root.filePath("home"), local = root.filePath("local"),
                  system = root.filePath("system");
    // The smallest start of an entry that can be launched. The cases add a name and whatever they
    // are about; those testing a missing or different command write the whole text themselves.
    const QByteArray app = "[Desktop Entry]\nType=Application\nExec=/bin/true\n";
    // Each file stands for one rule of what counts as installed. The expected outcome isn't
    // written next to it, because GLib's list decides it below.
    const struct {
        QString root;
        QString path;
        QByteArray contents;
    } files[] = {
        // Name and icon in the user's language; the class its windows carry.
        {system, "applications/org.example.Notes.desktop",
         app + "Name=Notes\nName[de]=Notizen\nIcon=notes\nStartupWMClass=NotesWindow\n"},
        // The user's copy of an entry replaces the system's; a hidden one
        // takes it away, and so does one that does not load.
        {home, "applications/org.example.Viewer.desktop", app + "Name=My Viewer\n"},
        {system, "applications/org.example.Viewer.desktop", app + "Name=Viewer\n"},
        {home, "applications/org.example.Hidden.desktop", app + "Name=Gone\nHidden=true\n"},
        {system, "applications/org.example.Hidden.desktop", app + "Name=Hidden\n"},
        {local, "applications/org.example.Broken.desktop", "Type=Application\nName=Broken\n"},
        {system, "applications/org.example.Broken.desktop", app + "Name=Masked\n"},
        // Programs that are not installed, quoted and searched on PATH.
        {system, "applications/missing-try.desktop", app + "Name=T\nTryExec=no-such-program\n"},
        {system, "applications/missing-exec.desktop",
         "[Desktop Entry]\nType=Application\nName=E\nExec=no-such-program --x\n"},
        {system, "applications/quoted.desktop",
         "[Desktop Entry]\nType=Application\nName=Q\nExec=\"/bin/true\" %U\n"},
        {system, "applications/on-path.desktop",
         "[Desktop Entry]\nType=Application\nName=P\nExec=sh -c true\nTryExec=sh\n"},
        {system, "applications/no-exec.desktop", "[Desktop Entry]\nType=Application\nName=N\n"},
        // Not applications.
        {system, "applications/link.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=x\n"},
        {system, "applications/untyped.desktop", "[Desktop Entry]\nName=U\nExec=/bin/true\n"},
        {system, "applications/other-group-first.desktop", "[Other]\nA=b\n\n" + app + "Name=O\n"},
        {system, "applications/not-an-entry.txt", app + "Name=Text\n"},
        {system, "applications/garbled.desktop", "\x01\x02 not a key file ["},
        // A subfolder names its entries; icons by name, not by file.
        {system, "applications/kde/settings.desktop", app + "Name=S\nIcon=settings.png\n"},
        {system, "applications/kde/deeper/tool.desktop", app + "Name=D\nIcon=tool.svg\n"},
        {system, "applications/file-icon.desktop", app + "Name=F\nIcon=/usr/share/f.png\n"},
        {local, "applications/dotted.desktop", app + "Name=Dotted\nIcon=org.example.Dotted\n"},
    };
    // All files must be in place before either list is read.
    for (const auto& file : files)
        writeFile(file.root, file.path, file.contents);
    qputenv("XDG_DATA_HOME", home.toLocal8Bit());
    // The order within this variable is the precedence, so `local` must come before `system`.
    qputenv("XDG_DATA_DIRS", (local + ':' + system).toLocal8Bit());
    // Selects the German name, which is why Notizen is expected below.
    qputenv("LANGUAGE", "de");

    // Read after the environment is set and used as the reference, so the index is held to GLib's
    // behaviour and not to a copy of the rules.
    const QList<DesktopEntry> gio = installedAsGioSeesIt();
    EXPECT_EQ(DesktopEntryIndex::installed().entries(), gio);
    // Not the same by both being empty.
    EXPECT_TRUE(gio.contains(DesktopEntry{"org.example.Notes", "Notizen", "notes"}));
    // Subfolders join the identifier with hyphens, so kde/deeper/tool.desktop gives
    // kde-deeper-tool, and the icon tool.svg loses its ending.
    EXPECT_TRUE(gio.contains(DesktopEntry{"kde-deeper-tool", "D", "tool"}));
    // The whole list could be right while the startup class was lost on the way, so the lookup by
    // class is checked on its own.
    EXPECT_EQ(DesktopEntryIndex::installed().match("", WindowClass{"notes", "NotesWindow"}),
              (DesktopEntry{"org.example.Notes", "Notizen", "notes"}));
}
