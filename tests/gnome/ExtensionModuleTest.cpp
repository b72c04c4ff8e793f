// The flavour of the extension for GNOME Shell 45 and later cannot run here
// (the Shell is 43): it is loaded as an ES module under plain gjs, with small
// stand-ins for the Shell's modules, enabled, and called over a private
// session bus, so that a syntax, import or interface fault cannot ship.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

bool copyFile(const QString& from, const QString& to) {
    return QFile::copy(from, to);
}

} // namespace

TEST(GnomeExtensionModule, LoadsAsAnEsModuleAndAnswersOnTheBus) {
    if (QStandardPaths::findExecutable("gjs").isEmpty() ||
        QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "gjs";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir standIns(QStringLiteral(QUADREL_GNOME_STAND_INS));
    for (const QString& name : standIns.entryList({"*.js"}, QDir::Files))
        ASSERT_TRUE(copyFile(standIns.filePath(name), folder.filePath(name))) << name.toStdString();
    // The Shell's own modules, pointed at the stand-ins.
    QFile built(QStringLiteral(QUADREL_GNOME_MODERN_EXTENSION) + "/extension.js");
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    QString source = QString::fromUtf8(built.readAll());
    const std::pair<const char*, const char*> standInFor[] = {
        {"'gi://Meta'", "'./meta.js'"},
        {"'resource:///org/gnome/shell/ui/main.js'", "'./main.js'"},
        {"'resource:///org/gnome/shell/misc/config.js'", "'./config.js'"},
        {"'resource:///org/gnome/shell/extensions/extension.js'", "'./extension-base.js'"},
    };
    for (const auto& [shell, standIn] : standInFor) {
        // Replacing a text that is not there does nothing, and gjs would fail later on an import
        // it cannot resolve. The check names the missing import instead. The quotes belong to the
        // pattern, so only a whole specifier matches.
        ASSERT_TRUE(source.contains(shell)) << shell;
        source.replace(shell, standIn);
    }
    QFile module(folder.filePath("extension.js"));
    ASSERT_TRUE(module.open(QIODevice::WriteOnly));
    module.write(source.toUtf8());
    // Closing writes out what is still buffered, before another process reads the file.
    module.close();
    QFile config(folder.filePath("bus.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
)");
    config.close();

    QProcess bus;
    // With --nofork the daemon stays the child that QProcess started, so the kill below reaches
    // it. The address arrives on its standard output.
    bus.start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--print-address"});
    ASSERT_TRUE(bus.waitForStarted());
    // Output may come in pieces, so this waits for a whole line. Ten seconds without new output,
    // or the daemon's exit, ends the loop too; the address is then checked for being empty.
    while (!bus.canReadLine() && bus.waitForReadyRead(10000)) {
    }
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());

    QProcess gjs;
    // Starts empty rather than as a copy of the system's, so gjs knows of no session bus but the
    // private one.
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    gjs.setProcessEnvironment(environment);
    gjs.setWorkingDirectory(folder.path());
    gjs.start("gjs", {"-m", folder.filePath("check.js")});
    const bool finished = gjs.waitForFinished(30000);
    if (!finished)
        gjs.kill();
    // The daemon is stopped before the assertion below, which can leave the function early.
    bus.kill();
    bus.waitForFinished();
    ASSERT_TRUE(finished);
    EXPECT_EQ(gjs.exitCode(), 0) << gjs.readAllStandardError().toStdString();
    EXPECT_EQ(gjs.readAllStandardOutput().trimmed(), "ok");
}
