#pragma once

#include "platform/LaunchAtLoginServicing.h"

#include <QString>

#include <functional>

namespace quadrel {

/// Launch at login through an XDG autostart entry, `<app id>.desktop` in the
/// autostart folder. Registered (status 1) while the entry is there, not
/// hidden, and starts a program that exists; not registered (0) otherwise;
/// unavailable (3) when the folder cannot be written. Entries are written
/// atomically; nothing is cached.
class XdgAutostartService : public LaunchAtLoginServicing {
public:
    /// `executablePath` is the program the entry starts; `openFolder` shows a
    /// folder to the user; an empty `autostartFolder` means
    /// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
    XdgAutostartService(QString executablePath,
                        std::function<void(const QString& folder)> openFolder,
                        QString autostartFolder = {});

    int status() const override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;
    void openLoginItemsSettings() override;

    QString entryPath() const;

    /// The Exec value that starts `program` with no arguments: quoted when it
    /// needs to be, and escaped as a desktop-entry string.
    static QString execValue(const QString& program);
    /// The program an Exec value starts (its first argument, unquoted); empty
    /// when the value cannot be read.
    static QString programOfExec(const QString& exec);

private:
    bool folderIsWritable() const;

    QString m_executablePath;
    std::function<void(const QString&)> m_openFolder;
    QString m_folder;
};

} // namespace quadrel
