#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <optional>

namespace quadrel {

/// The catalogue to speak in for a person's languages, most preferred first
/// (as QLocale::uiLanguages gives them: "de-DE", "de", "en-US"…), among the
/// catalogues there are ("de", "en_XA"…). None for English, Quadrel's own
/// language: a person who prefers English before German reads English.
std::optional<QString> chooseCatalogue(const QStringList& preferredLanguages,
                                       const QStringList& catalogues);

/// The catalogues built into Quadrel, by their language names.
QStringList builtInCatalogues();

/// Quadrel's texts and the toolkit's own (standard buttons, the command
/// line's) in a person's language, installed on the application for as long
/// as this object lives. Needs the application object.
class Translations {
public:
    /// The languages of the desktop's locale: LANGUAGE, then LC_ALL,
    /// LC_MESSAGES and LANG.
    static QStringList desktopLanguages();

    explicit Translations(const QStringList& preferredLanguages = desktopLanguages());
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    /// The catalogue in use; none when Quadrel speaks English.
    const std::optional<QString>& catalogue() const { return m_catalogue; }

private:
    std::optional<QString> m_catalogue;
    std::unique_ptr<QTranslator> m_own;
    std::unique_ptr<QTranslator> m_toolkit;
};

} // namespace quadrel
