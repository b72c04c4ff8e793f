#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace quadrel {

/// Tells when a store's file may have been changed by someone else (another
/// Quadrel on another display writing the same file). Watches the file and
/// its folder, or, while the folder does not exist yet, the folder above it.
/// A file replaced by a rename drops out of the system's watch, so every
/// notice watches again whatever exists by then. A burst of notices (a save
/// creates, writes and renames) becomes one `changed`.
class StoreFileWatcher : public QObject {
    Q_OBJECT

public:
    explicit StoreFileWatcher(QString filePath, QObject* parent = nullptr);

    /// Watches again what exists now; call after writing the file.
    void rewatch();

signals:
    void changed();

private:
    void notice();

    QString m_filePath;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace quadrel
