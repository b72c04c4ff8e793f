/*
 * Checks how a program's path is written to and read back from an Exec line, how the autostart
 * entry is made and removed, and which entries count as enabled. The tests that use files give the
 * service a folder inside a temporary one, so the person's own autostart entries are not touched.
 * Several tests change the disk between calls on one service object, so its status has to follow
 * the file as it is at that moment.
 */
#include "platform/XdgAutostartService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quadrel::test {

namespace {

// Replaces what the file held. The folder must exist already, and a failed ASSERT leaves only this
// helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& text, bool executable = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// A file that cannot be read gives an empty text, the same as an empty file.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(XdgAutostartService, ExecLinesQuoteWhatTheyMustAndReadBack) {
    // The expected values carry two layers of escaping: quoting puts a backslash before a special
    // character, then the string's own escaping doubles each backslash. One backslash in a path
    // thus becomes two and then four, which is eight in the C++ literal. A percent sign is doubled
    // because it starts a field code, but needs no quotes.
    const struct {
        QString program;
        QString exec;
    } cases[] = {
        {"/usr/bin/quadrel", "/usr/bin/quadrel"},
        {"/opt/My Apps/quadrel", "\"/opt/My Apps/quadrel\""},
        {"/opt/a\"b$c`d/quadrel", "\"/opt/a\\\\\"b\\\\$c\\\\`d/quadrel\""},
        {"/opt/back\\slash/quadrel", "\"/opt/back\\\\\\\\slash/quadrel\""},
        {"/opt/100%/quadrel", "/opt/100%%/quadrel"},
    };
    for (const auto& c : cases) {
        const QString exec = XdgAutostartService::execValue(c.program);
        EXPECT_EQ(exec, c.exec) << c.program.toStdString();
        // What a launcher reads: the string's escapes first, then the quoting.
        QString unescaped = exec;
        // Takes off the outer layer only, turning four backslashes into two; programOfExec has to
        // undo the quoting and the doubled percent sign.
        unescaped.replace("\\\\", "\\");
        EXPECT_EQ(XdgAutostartService::programOfExec(unescaped), c.program)
            << c.program.toStdString();
    }
    // A quote that is never closed gives no program at all, and arguments after an unquoted
    // program are left out.
    EXPECT_EQ(XdgAutostartService::programOfExec("\"/unterminated"), "");
    EXPECT_EQ(XdgAutostartService::programOfExec("/usr/bin/quadrel --flag"), "/usr/bin/quadrel");
}

TEST(XdgAutostartService, RegistersAndRemovesAnEntryThatStartsTheProgram) {
    QTemporaryDir root;
    // The space in the folder's name makes the path one that has to be quoted in the Exec line.
    ASSERT_TRUE(QDir(root.path()).mkpath("My Apps"));
    const QString program = root.filePath("My Apps/quadrel");
    writeFile(program, "#!/bin/sh\n", true);
    // Not created here, so registering has to make both levels of it.
    const QString folder = root.filePath("config/autostart");
    QStringList opened;
    // The callback records the folder it is asked to open, so nothing is opened on the desktop.
    XdgAutostartService service(
        program, [&](const QString& f) { opened << f; }, folder);
    const QString entry = folder + "/io.github.quadrel.Quadrel.desktop";
    EXPECT_EQ(service.entryPath(), entry);

    EXPECT_EQ(service.status(), LoginItemStatus::notRegistered); // the folder can be made
    // No value means success; a failure comes back as a text with the reason.
    EXPECT_EQ(service.registerItem(), std::nullopt);
    const QString text = readFile(entry);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"" + program + "\"\n")) << text.toStdString();
    EXPECT_EQ(service.status(), LoginItemStatus::enabled);
    // Hidden files are listed too, so a temporary file left beside the entry would show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{"io.github.quadrel.Quadrel.desktop"}); // no leftovers

    EXPECT_EQ(service.unregisterItem(), std::nullopt);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(service.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(service.unregisterItem(), std::nullopt); // nothing to remove is fine

    service.openLoginItemsSettings();
    // The folder is opened, not the entry, which no longer exists at this point.
    EXPECT_EQ(opened, QStringList{folder});
}

TEST(XdgAutostartService, HiddenOrStaleEntriesCountAsOff) {
    QTemporaryDir root;
    const QString program = root.filePath("quadrel");
    writeFile(program, "#!/bin/sh\n", true);
    const QString folder = root.filePath("autostart");
    // writeFile does not create folders, and here the entry is written before the service
    // registers anything.
    QDir().mkpath(folder);
    const QString entry = folder + "/io.github.quadrel.Quadrel.desktop";
    XdgAutostartService service(program, {}, folder);
    // An entry counts as on only if its own group is not hidden and its Exec names an existing
    // program by absolute path. A Hidden key in another group has no effect.
    const struct {
        const char* name;
        QByteArray text;
        int status;
    } cases[] = {
        {"ours", "[Desktop Entry]\nExec=" + program.toUtf8() + "\n", LoginItemStatus::enabled},
        {"hidden", "[Desktop Entry]\nExec=" + program.toUtf8() + "\nHidden=true\n",
         LoginItemStatus::notRegistered},
        {"hidden in another group only",
         "[Desktop Entry]\nExec=" + program.toUtf8() + "\n[Other]\nHidden=true\n",
         LoginItemStatus::enabled},
        {"program gone", "[Desktop Entry]\nExec=/nonexistent/quadrel\n",
         LoginItemStatus::notRegistered},
        {"relative program", "[Desktop Entry]\nExec=quadrel\n", LoginItemStatus::notRegistered},
        {"no exec", "[Desktop Entry]\nName=Quadrel\n", LoginItemStatus::notRegistered},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same entry under the same service.
        writeFile(entry, c.text);
        EXPECT_EQ(service.status(), c.status) << c.name;
    }
    // Registering again replaces a hidden entry with a working one.
    writeFile(entry, "[Desktop Entry]\nExec=" + program.toUtf8() + "\nHidden=true\n");
    // The program itself is in place, so only the Hidden key written just above keeps the entry
    // off until this call.
    EXPECT_EQ(service.registerItem(), std::nullopt);
    EXPECT_EQ(service.status(), LoginItemStatus::enabled);
}

TEST(XdgAutostartService, AFolderThatCannotBeWrittenIsUnavailableWithTheReason) {
    QTemporaryDir root;
    // An ordinary file stands where the path needs a folder, so creating the folder fails whatever
    // the rights of the user running the test.
    const QString blocker = root.filePath("not-a-folder");
    writeFile(blocker, "");
    XdgAutostartService service("/usr/bin/quadrel", {}, blocker + "/autostart");
    // Differs from notRegistered, which a missing folder gives as long as it can be created.
    EXPECT_EQ(service.status(), LoginItemStatus::notFound);
    const std::optional<QString> failure = service.registerItem();
    // Stops the test before the missing text would be dereferenced.
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(blocker)) << failure->toStdString();
}

} // namespace quadrel::test
