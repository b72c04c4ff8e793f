/*
 * Builds the values and files that the persistence tests share. The builders turn short lists of
 * bundle identifiers into signatures, events and recipes, with defaults for what a test doesn't
 * care about. The file helpers read, write and list files around a store's path and can make its
 * folder unusable. A scoped class changes an environment variable for one test.
 */
#pragma once

#include "persistence/ArrangementEvent.h"
#include "persistence/ArrangementSignature.h"
#include "persistence/SplitRecipe.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

#include <initializer_list>
#include <utility>

namespace quadrel::test {

/// A date `seconds` after 2001-01-01 00:00:00 UTC.
inline QDateTime referenceDate(double seconds) {
    // The constant is 2001-01-01 in milliseconds since 1970. The cast cuts off anything finer than
    // a millisecond: -86400.5 becomes exactly -86400500.
    return QDateTime::fromMSecsSinceEpoch(978'307'200'000 + qint64(seconds * 1000), Qt::UTC);
}

/// Applications from bundle identifiers; the name is the identifier's last part.
inline QList<ArrangementApplication> applications(std::initializer_list<const char*> identifiers) {
    QList<ArrangementApplication> result;
    for (const char* identifier : identifiers) {
        const QString text = QString::fromUtf8(identifier);
        // "org.gnome.Nautilus" gets the name "Nautilus"; an identifier without a dot is its own
        // name.
        result.append({text, text.section(QLatin1Char('.'), -1)});
    }
    return result;
}

// Takes spacing before ratio, the reverse of the order in the type itself, because tests change
// the spacing more freely than the ratio's default.
inline ArrangementSignature signature(std::initializer_list<const char*> identifiers,
                                      SplitLayout layout = SplitLayout::twoColumns,
                                      ArrangementSpacing spacing = {false, 8},
                                      SplitRatio ratio = SplitRatio::equal) {
    return {applications(identifiers), layout, ratio, spacing};
}

// Makes a new id on each call, so a test has to keep the event it recorded in order to compare it
// later.
inline ArrangementEvent event(ArrangementSignature signature, QDateTime performedAt,
                              ArrangementEvent::Source source = ArrangementEvent::Source::manual) {
    return {QUuid::createUuid(), std::move(signature), std::move(performedAt), source};
}

inline SplitRecipe recipe(const QString& name, std::initializer_list<const char*> identifiers,
                          std::optional<ArrangementSpacing> spacing = ArrangementSpacing{false, 8},
                          SplitLayout layout = SplitLayout::twoColumns) {
    SplitRecipe result{QUuid::createUuid(), name, layout, SplitRatio::equal, {}, spacing};
    for (const ArrangementApplication& application : applications(identifiers))
        result.slotList.append({application.applicationId, application.applicationName});
    return result;
}

// A file that can't be opened gives the same empty result as an empty file.
inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Creates the missing folders first and replaces what the file held. The folder is the path
// without its last part: "/a/b/c.json" gives "/a/b".
inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Makes writes to `filePath` fail: its folder is moved aside (returned, with
/// its contents) and a plain file takes the folder's place.
inline QString blockFolderOf(const QString& filePath) {
    const QString folder = filePath.section(QLatin1Char('/'), 0, -2);
    const QString movedAside = folder + QStringLiteral(".moved");
    // The rename has to come first, since the plain file needs the folder's name to be free.
    QDir().rename(folder, movedAside);
    writeBytes(folder, "not a folder");
    return movedAside;
}

/// The names in the folder of `filePath` that begin with the file's name.
inline QStringList filesBeside(const QString& filePath) {
    // The file itself is in the result too, and comes first in the name order, before names that
    // add a suffix.
    const QString name = filePath.section(QLatin1Char('/'), -1);
    return QDir(filePath.section(QLatin1Char('/'), 0, -2))
        .entryList({name + QLatin1Char('*')}, QDir::Files, QDir::Name);
}

/// Sets an environment variable for as long as it lives, then puts back what was there.
class ScopedEnvironment {
public:
    // Keeps the pointer, not a copy, so the name must outlive the object; a literal does. The old
    // state is read in the initialisers, before the body overwrites it.
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    // An unset variable and an empty one both read as empty bytes, so the flag decides whether to
    // set or to remove.
    ~ScopedEnvironment() {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    // A copy would put the old value back a second time, possibly over a later change.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

} // namespace quadrel::test
