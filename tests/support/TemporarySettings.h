#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace quadrel::test {

/// An INI settings file in a fresh temporary folder, as the program keeps its own.
class TemporarySettings {
public:
    TemporarySettings()
        : m_settings(std::make_unique<QSettings>(path(), QSettings::IniFormat)) {}

    QSettings& settings() { return *m_settings; }
    QString path() const { return m_folder.filePath(QStringLiteral("Quadrel.conf")); }

    /// The file as another reader sees it, after everything was written out.
    std::unique_ptr<QSettings> reopened() {
        m_settings->sync();
        return std::make_unique<QSettings>(path(), QSettings::IniFormat);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace quadrel::test
