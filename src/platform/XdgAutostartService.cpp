/*
 * Starts a program at login by writing, reading and removing one desktop entry in the autostart
 * folder. registerItem() writes the entry with an Exec line from execValue(), and status() reads
 * it back through readEntry() and programOfExec(), which undo the two layers of escaping in
 * reverse order. The file is the only record of the state, so a change made to it by another
 * program shows at the next status() call. The folder is settled once, in the constructor.
 */
#include "platform/XdgAutostartService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace quadrel {

namespace {

// Larger entries are not ours: read no further.
constexpr qint64 maximumEntrySize = 64 * 1024;

QString defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

/// The keys of the [Desktop Entry] group, values unescaped as strings.
struct EntryKeys {
    QString exec;
    bool hidden = false;
};

// Undoes the string layer of escaping only; quotes are left to programOfExec(). An unknown pair
// keeps its second character, so two backslashes become one, and a lone backslash at the end
// stays.
QString unescapeString(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == u's')
            result += u' ';
        else if (next == u'n')
            result += u'\n';
        else if (next == u't')
            result += u'\t';
        else if (next == u'r')
            result += u'\r';
        else
            result += next;
    }
    return result;
}

// A file that cannot be opened gives the defaults, whose empty exec makes status() treat the entry
// as not starting anything. When a key is repeated, the last one wins.
EntryKeys readEntry(const QString& path) {
    EntryKeys keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    const QString text = QString::fromUtf8(file.read(maximumEntrySize));
    bool inMainGroup = false;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            // Any other heading ends the group, so an Exec line of a later group does not replace
            // the main one.
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        // Splits at the first equals sign, so the value may contain more of them.
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Exec"))
            keys.exec = unescapeString(value);
        else if (key == QStringLiteral("Hidden"))
            keys.hidden = value == QStringLiteral("true");
    }
    return keys;
}

// An empty argument needs quotes to exist at all. The percent sign is not in the set because
// execValue() doubles it with or without quotes.
bool needsQuoting(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (argument.isEmpty())
        return true;
    return std::any_of(argument.begin(), argument.end(),
                       [](QChar c) { return reserved.contains(c); });
}

} // namespace

XdgAutostartService::XdgAutostartService(QString executablePath,
                                         std::function<void(const QString&)> openFolder,
                                         QString autostartFolder)
    : m_executablePath(std::move(executablePath))
    , m_openFolder(std::move(openFolder))
    , m_folder(autostartFolder.isEmpty() ? defaultFolder() : std::move(autostartFolder)) {}

QString XdgAutostartService::entryPath() const {
    return m_folder + QStringLiteral("/" QUADREL_APP_ID ".desktop");
}

// Escapes twice, first as a quoted argument and then as a string: /opt/a$b becomes "/opt/a\$b" and
// finally "/opt/a\\$b".
QString XdgAutostartService::execValue(const QString& program) {
    QString argument = program;
    if (needsQuoting(program)) {
        QString quoted = QStringLiteral("\"");
        for (const QChar c : program) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        argument = quoted + u'"';
    }
    // Field codes start with %; a literal one is doubled. Then the whole value
    // is a string, whose own escape character is the backslash.
    argument.replace(QStringLiteral("%"), QStringLiteral("%%"));
    // Backslashes are doubled before the control characters are replaced; the other way round, the
    // backslash of a new \n would be doubled as well.
    argument.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    argument.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    argument.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    argument.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    return argument;
}

// Expects a value that unescapeString() has already treated. It stops at the first blank outside
// quotes, so "/opt/my app/q" --x gives /opt/my app/q.
QString XdgAutostartService::programOfExec(const QString& exec) {
    QString program;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                // Takes the character after a backslash as it is, so an escaped quote does not
                // close the argument. Outside quotes a backslash is an ordinary character.
                program += exec[++i];
            } else {
                program += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u' ' || c == u'\t') {
            // Leading blanks are skipped; a blank after some text ends the program.
            if (!program.isEmpty())
                break;
        } else {
            program += c;
        }
    }
    // A quote that is never closed makes the value unreadable.
    if (quoted)
        return {};
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

int XdgAutostartService::status() const {
    if (QFileInfo::exists(entryPath())) {
        const EntryKeys keys = readEntry(entryPath());
        const QFileInfo program(programOfExec(keys.exec));
        // A bare command name is not looked up in PATH, so an entry with one does not count as
        // enabled.
        const bool starts = program.isAbsolute() && program.isFile() && program.isExecutable();
        if (!keys.hidden && starts)
            return LoginItemStatus::enabled;
    }
    // Also reached when an entry exists but is hidden or starts nothing; in a folder that cannot
    // be written, such an entry gives notFound.
    return folderIsWritable() ? LoginItemStatus::notRegistered : LoginItemStatus::notFound;
}

bool XdgAutostartService::folderIsWritable() const {
    // The folder, or the nearest existing folder above it that would hold it.
    QFileInfo folder(m_folder);
    while (!folder.exists()) {
        const QString parent = folder.absolutePath();
        // The root folder is its own parent; without this test the climb could go on forever.
        if (parent == folder.absoluteFilePath())
            return false;
        folder = QFileInfo(parent);
    }
    // With ~/.config there and autostart missing, ~/.config decides. A plain file in the folder's
    // place gives false.
    return folder.isDir() && folder.isWritable();
}

std::optional<QString> XdgAutostartService::registerItem() {
    if (!QDir().mkpath(m_folder))
        return QStringLiteral("Could not create the folder %1.")
            .arg(QDir::toNativeSeparators(m_folder));
    // Replaces the whole entry, so a Hidden=true in an earlier one is gone after registering.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Quadrel\n"
                                        "Comment=Tile the windows you choose\n"
                                        "Exec=%1\n"
                                        "Icon=" QUADREL_APP_ID "\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execValue(m_executablePath));
    // QSaveFile writes to a temporary file that takes the entry's name only on commit(), so a
    // failed write leaves the former entry as it was.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("Could not write %1: %2")
            .arg(QDir::toNativeSeparators(entryPath()), file.errorString());
    return std::nullopt;
}

std::optional<QString> XdgAutostartService::unregisterItem() {
    QFile file(entryPath());
    // An entry that is already gone counts as success, so unregistering twice does no harm.
    if (!file.exists() || file.remove())
        return std::nullopt;
    return QStringLiteral("Could not remove %1: %2")
        .arg(QDir::toNativeSeparators(entryPath()), file.errorString());
}

void XdgAutostartService::openLoginItemsSettings() {
    // Creates the folder first so that there is something to show; a failure here is not reported.
    QDir().mkpath(m_folder);
    if (m_openFolder)
        m_openFolder(m_folder);
}

} // namespace quadrel
