/*
 * Chooses at most one catalogue for a list of preferred languages and keeps its translators
 * installed while a Translations object lives. The constructor matches the preferences against the
 * catalogues found in the resources, then loads Quadrel's texts and the toolkit's under the chosen
 * name. Without a match nothing is loaded and the source texts show.
 */
#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

namespace quadrel {

namespace {

/// Where the build puts the compiled catalogues among the resources.
const QString catalogueFolder = QStringLiteral(":/i18n");

QString languageOf(const QString& name) {
    return name.section(QLatin1Char('_'), 0, 0);
}

} // namespace

std::optional<QString> chooseCatalogue(const QStringList& preferredLanguages,
                                       const QStringList& catalogues) {
    for (QString preferred : preferredLanguages) {
        // "de-DE.UTF-8" and "de_DE@euro" name the language "de" of Germany.
        preferred = preferred.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        preferred.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (preferred.isEmpty() || preferred == QLatin1String("C") ||
            preferred == QLatin1String("POSIX"))
            continue;
        // The full name is tried before the language alone, and before the test for English, so
        // "en_XA" can be chosen although plain English gives none.
        for (const QString& catalogue : catalogues)
            if (catalogue.compare(preferred, Qt::CaseInsensitive) == 0)
                return catalogue;
        const QString language = languageOf(preferred);
        // Ends the search instead of going on: for "en-US", "de" the German catalogue is not
        // considered.
        if (language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
            return std::nullopt;
        for (const QString& catalogue : catalogues)
            if (catalogue.compare(language, Qt::CaseInsensitive) == 0)
                return catalogue;
    }
    return std::nullopt;
}

QStringList builtInCatalogues() {
    QStringList names;
    const QStringList files =
        QDir(catalogueFolder).entryList({QStringLiteral("quadrel_*.qm")}, QDir::Files);
    // Cuts the 8 characters of the prefix (sizeof also counts the terminating zero) and the 3 of
    // ".qm": "quadrel_de.qm" becomes "de".
    for (const QString& file : files)
        names.append(file.mid(qsizetype(sizeof("quadrel_") - 1)).chopped(3));
    return names;
}

QStringList Translations::desktopLanguages() {
    return QLocale::system().uiLanguages();
}

Translations::Translations(const QStringList& preferredLanguages)
    : m_catalogue(chooseCatalogue(preferredLanguages, builtInCatalogues())) {
    // Both translators stay null, which the destructor checks for.
    if (!m_catalogue)
        return;
    m_own = std::make_unique<QTranslator>();
    if (m_own->load(QStringLiteral("quadrel_") + *m_catalogue, catalogueFolder))
        QCoreApplication::installTranslator(m_own.get());
    // The toolkit's texts in the same language, where the system has them
    // (none for a pseudo-locale).
    m_toolkit = std::make_unique<QTranslator>();
    // A failed load only leaves the toolkit's texts untranslated; Quadrel's own stay installed.
    if (m_toolkit->load(QStringLiteral("qtbase_") + *m_catalogue,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_toolkit.get());
}

// Removes in the reverse order of installing, while the application object still exists. A
// translator that was never installed is simply not found.
Translations::~Translations() {
    if (m_toolkit)
        QCoreApplication::removeTranslator(m_toolkit.get());
    if (m_own)
        QCoreApplication::removeTranslator(m_own.get());
}

} // namespace quadrel
