// GLib first: its headers use names that Qt defines as macros.
#include <glib.h>

#include "platform/shared/DesktopEntryIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace quadrel {

namespace {

/// Folders nested below an applications folder, and entries read in all:
/// enough for any system, and a bound on a folder that loops or overflows.
constexpr int maximumDepth = 8;
constexpr qsizetype maximumEntries = 20000;

constexpr const char* entryGroup = "Desktop Entry";

QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QString withoutDesktopSuffix(QString id) {
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

/// A value of the entry's group, in the user's language where the key is
/// localized; empty when absent.
QString stringOf(GKeyFile* file, const char* key, bool localized = false) {
    gchar* value = localized ? g_key_file_get_locale_string(file, entryGroup, key, nullptr, nullptr)
                             : g_key_file_get_string(file, entryGroup, key, nullptr);
    QString text = fromUtf8(value);
    g_free(value);
    return text;
}

/// Whether the program a TryExec or Exec line names is installed: a path,
/// taken from the entry's working folder when relative, or a name on PATH.
bool programExists(const QString& program, const QString& workingFolder) {
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(QDir(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder),
                             program);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

/// The program an Exec line runs first, as the shell would split the line.
QString firstWordOf(const QString& commandLine) {
    gint count = 0;
    gchar** words = nullptr;
    if (!g_shell_parse_argv(commandLine.toUtf8().constData(), &count, &words, nullptr))
        return {};
    QString first = count > 0 ? fromUtf8(words[0]) : QString();
    g_strfreev(words);
    return first;
}

/// The theme icon an Icon line names: none for a file's path; an extension
/// written by mistake is dropped.
QString themeIconOf(QString icon) {
    if (icon.startsWith(QLatin1Char('/')))
        return {};
    for (const char* extension : {".png", ".xpm", ".svg"})
        if (icon.endsWith(QLatin1String(extension))) {
            icon.chop(4);
            break;
        }
    return icon;
}

/// One installed application of the entry at `path`, as the desktop's own
/// menus take it: an application whose programs are installed, not hidden.
struct ReadEntry {
    DesktopEntry entry;
    QString startupWindowClass;
};
std::optional<ReadEntry> readEntry(const QString& path, const QString& id) {
    KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), QFile::encodeName(path).constData(), G_KEY_FILE_NONE,
                                   nullptr))
        return std::nullopt;
    gchar* first = g_key_file_get_start_group(file.get());
    const bool isEntry = first && qstrcmp(first, entryGroup) == 0;
    g_free(first);
    if (!isEntry || stringOf(file.get(), "Type") != QLatin1String("Application"))
        return std::nullopt;
    const QString workingFolder = stringOf(file.get(), "Path");
    if (const QString tryExec = stringOf(file.get(), "TryExec");
        !tryExec.isEmpty() && !programExists(tryExec, workingFolder))
        return std::nullopt;
    if (const QString exec = stringOf(file.get(), "Exec"); !exec.isEmpty()) {
        const QString program = firstWordOf(exec);
        if (program.isEmpty() || !programExists(program, workingFolder))
            return std::nullopt;
    }
    if (g_key_file_get_boolean(file.get(), entryGroup, "Hidden", nullptr))
        return std::nullopt;
    return ReadEntry{{withoutDesktopSuffix(id), stringOf(file.get(), "Name", true),
                      themeIconOf(stringOf(file.get(), "Icon", true))},
                     stringOf(file.get(), "StartupWMClass")};
}

/// Reads the entries of one applications folder (an entry in a subfolder
/// takes the folder's name as a prefix: kde/app.desktop is kde-app). An id
/// already `seen` in a folder that comes first is left to that folder's entry.
class FolderReader {
public:
    FolderReader(DesktopEntryIndex& index, QSet<QString>& seen)
        : m_index(index)
        , m_seen(seen) {}

    void read(const QString& folder, const QString& prefix = {}, int depth = 0) {
        const QDir dir(folder);
        const QFileInfoList children = dir.entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
        for (const QFileInfo& child : children) {
            if (m_seen.size() >= maximumEntries)
                return;
            if (child.isDir()) {
                if (depth < maximumDepth)
                    read(child.filePath(), prefix + child.fileName() + QLatin1Char('-'), depth + 1);
                continue;
            }
            if (!child.fileName().endsWith(QLatin1String(".desktop")))
                continue;
            const QString id = prefix + child.fileName();
            m_newlySeen.insert(id);
            if (m_seen.contains(id))
                continue;
            if (const auto read = readEntry(child.filePath(), id))
                m_index.add(read->entry, read->startupWindowClass);
        }
    }

    /// The folder is read: its ids now hide those of the folders after it.
    void finish() {
        m_seen.unite(m_newlySeen);
        m_newlySeen.clear();
    }

private:
    DesktopEntryIndex& m_index;
    QSet<QString>& m_seen;
    QSet<QString> m_newlySeen;
};

} // namespace

DesktopEntryIndex DesktopEntryIndex::installed() {
    // The user's data folder first, then the system's (XDG_DATA_HOME, XDG_DATA_DIRS).
    return fromFolders(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
}

DesktopEntryIndex DesktopEntryIndex::fromFolders(const QStringList& applicationFolders) {
    DesktopEntryIndex index;
    QSet<QString> seen;
    FolderReader reader(index, seen);
    for (const QString& folder : applicationFolders) {
        reader.read(folder);
        reader.finish();
    }
    return index;
}

void DesktopEntryIndex::add(const DesktopEntry& entry, const QString& startupWindowClass) {
    m_byId.insert(entry.id, entry);
    m_byLowerCaseId.insert(entry.id.toLower(), entry);
    if (!startupWindowClass.isEmpty())
        m_byStartupClass.insert(startupWindowClass, entry);
}

QList<DesktopEntry> DesktopEntryIndex::entries() const {
    QList<DesktopEntry> all = m_byId.values();
    std::sort(all.begin(), all.end(),
              [](const DesktopEntry& a, const DesktopEntry& b) { return a.id < b.id; });
    return all;
}

std::optional<DesktopEntry>
DesktopEntryIndex::match(const QString& applicationId,
                         const std::optional<WindowClass>& windowClass) const {
    if (!applicationId.isEmpty()) {
        if (auto it = m_byId.constFind(withoutDesktopSuffix(applicationId)); it != m_byId.cend())
            return *it;
    }
    if (!windowClass)
        return std::nullopt;
    for (const QString& name : {windowClass->instanceName, windowClass->className}) {
        if (name.isEmpty())
            continue;
        if (auto it = m_byStartupClass.constFind(name); it != m_byStartupClass.cend())
            return *it;
        if (auto it = m_byLowerCaseId.constFind(name.toLower()); it != m_byLowerCaseId.cend())
            return *it;
    }
    return std::nullopt;
}

} // namespace quadrel
