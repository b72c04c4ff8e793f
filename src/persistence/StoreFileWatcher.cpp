#include "persistence/StoreFileWatcher.h"

#include <QFileInfo>

namespace quadrel {

namespace {

// Long enough to take a save's creating, writing and renaming as one change.
constexpr int settleMilliseconds = 30;

} // namespace

StoreFileWatcher::StoreFileWatcher(QString filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(filePath)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &StoreFileWatcher::notice);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &StoreFileWatcher::notice);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        rewatch();
        emit changed();
    });
    rewatch();
}

void StoreFileWatcher::notice() {
    if (!m_settle.isActive())
        m_settle.start();
}

void StoreFileWatcher::rewatch() {
    const QFileInfo file(m_filePath);
    const QString folder = file.absolutePath();
    const QString above = QFileInfo(folder).absolutePath();
    const bool folderExists = QFileInfo(folder).isDir();
    const QStringList watchedFiles = m_watcher.files();
    const QStringList watchedFolders = m_watcher.directories();

    // The file watched may be one a rename has since replaced: watch the one there now.
    if (watchedFiles.contains(m_filePath))
        m_watcher.removePath(m_filePath);
    if (file.exists())
        m_watcher.addPath(m_filePath);
    if (folderExists && !watchedFolders.contains(folder))
        m_watcher.addPath(folder);
    if (!folderExists && QFileInfo(above).isDir() && !watchedFolders.contains(above))
        m_watcher.addPath(above);
    if (folderExists && watchedFolders.contains(above))
        m_watcher.removePath(above);
}

} // namespace quadrel
