/*
 * Checks how a catalogue is chosen from a person's languages, that translations apply only while
 * their object lives, how the pseudo-locale changes a text, and that the catalogue files are
 * complete and up to date. The checks of the files read them from the source tree with
 * readCatalogue, which turns a file into a list of messages. One compares the placeholders of each
 * message with those of its translations; the other runs lupdate on a scratch copy and compares
 * the texts, leaving the source tree unchanged.
 */
#include "i18n/Translations.h"
#include "i18n/PseudoTranslation.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace quadrel::test {

namespace {

// One entry of a catalogue. Context and source together identify it when catalogues are compared,
// as the same English text may occur in several contexts.
struct Message {
    QString context;
    QString source;
    QStringList translations; // one per plural form, or one
    bool unfinished = false;
};

// Walks over the start elements in one flat pass: a message element opens an entry, and the source
// and translation elements after it fill the last entry of the list. The context read from a name
// element holds until the next one. A file that cannot be opened or parsed fails the test without
// stopping it, and the caller gets what was read so far.
QList<Message> readCatalogue(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QList<Message> messages;
    QString context;
    // Whether the current message has plural forms; set anew at each message element.
    bool numerus = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message")) {
            messages.append({context, {}, {}, false});
            numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (xml.name() == QLatin1String("source"))
            messages.back().source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            const auto type = xml.attributes().value(QLatin1String("type"));
            // Texts the sources no longer have are kept for when they return.
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete")) {
                // Drops the entry begun at the message element. The rest of the translation is
                // skipped as well, or its plural forms would be appended to the message before it.
                messages.removeLast();
                xml.skipCurrentElement();
                continue;
            }
            messages.back().unfinished = type == QLatin1String("unfinished");
            // With plural forms the translation element holds numerusform children, on which
            // readElementText would raise an error. It is left unread, and the loop reaches the
            // forms one by one.
            if (!numerus)
                messages.back().translations.append(xml.readElementText());
        } else if (xml.name() == QLatin1String("numerusform"))
            messages.back().translations.append(xml.readElementText());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

/// The placeholders of a text, as .arg() fills them: %1, %L2, %n.
std::multiset<QString> placeholders(const QString& text) {
    // Only the number or the n is captured, so "%1" and "%L1" count as the same placeholder:
    // "Arranged %L1; %n could not be moved" gives {1, n}. Being a multiset, the result also tells
    // a placeholder used twice from one used once.
    static const QRegularExpression placeholder(QStringLiteral("%L?(\\d+|n)"));
    std::multiset<QString> found;
    for (const auto& match : placeholder.globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

const QString translationFolder = QStringLiteral(QUADREL_SOURCE_DIR "/i18n");

} // namespace

TEST(Translations, TheLanguageFollowsThePersonsPreferences) {
    // The catalogues are passed in, so the cases do not depend on which ones are built in.
    const QStringList catalogues = {"de", "en_XA"};
    const struct {
        QStringList preferred;
        std::optional<QString> chosen;
    } cases[] = {
        {{"de-DE", "de"}, "de"},
        {{"de_AT.UTF-8"}, "de"},
        {{"de_CH@euro"}, "de"},
        {{"fr-FR", "de-DE"}, "de"},         // LANGUAGE=fr:de, no French
        {{"en-US", "de-DE"}, std::nullopt}, // English before German
        {{"en-GB"}, std::nullopt},
        {{"C", "de"}, "de"},
        {{"fr-FR"}, std::nullopt}, // nothing known: English
        {{}, std::nullopt},
        {{"en-XA"}, "en_XA"}, // the pseudo-locale
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred.join(',').toStdString());
        // No value means the English of the sources. Preferences are tried in order: territory,
        // encoding and modifier may be dropped to find "de", "C" is passed over, and an English
        // entry ends the search even when German follows.
        EXPECT_EQ(chooseCatalogue(c.preferred, catalogues), c.chosen);
    }
}

TEST(Translations, GermanReplacesQuadrelsAndTheToolkitsTextsWhileItLasts) {
    ASSERT_THAT(builtInCatalogues(), ::testing::IsSupersetOf({"de", "en_XA"}));
    // Makes a new button box on each call, so the text comes from the translations in force at
    // that moment.
    const auto closeText = [] {
        QDialogButtonBox buttons(QDialogButtonBox::Close);
        return buttons.button(QDialogButtonBox::Close)->text();
    };
    // Taken before German is loaded and compared again at the end, so the test need not know how
    // the toolkit writes its own text.
    const QString englishClose = closeText();
    {
        // Lives until the end of this block; the checks after the block rely on its destructor
        // taking the translations away again.
        const Translations german(QStringList{"de-DE"});
        EXPECT_EQ(german.catalogue(), "de");
        EXPECT_EQ(QCoreApplication::translate("quadrel::ui::PickerFooter", "Split"),
                  QStringLiteral("Aufteilen"));
        EXPECT_EQ(QCoreApplication::translate("quadrel::ArrangementSummary", "Arranged %1 windows")
                      .arg(3),
                  QStringLiteral("3 Fenster angeordnet"));
        // The toolkit may mark a keyboard mnemonic with an ampersand, which is no part of the
        // word.
        EXPECT_EQ(closeText().remove('&'), QStringLiteral("Schließen"));
    }
    EXPECT_EQ(QCoreApplication::translate("quadrel::ui::PickerFooter", "Split"), "Split");
    EXPECT_EQ(closeText(), englishClose);
}

TEST(Translations, PseudoLocaleLengthensAndAccentsButKeepsPlaceholders) {
    const struct {
        QString text;
        QString keeps;
    } cases[] = {
        {"Split", ""},
        {"Choose exactly %1 windows.", "%1"},
        {"%1 of %2", "%2"},
        {"Arranged %L1; %n could not be moved", "%L1; %n"},
        {"Open <b>Help</b> &amp; more", "<b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString pseudo = pseudoTranslation(c.text);
        // At least three tenths longer, rounded down and with the brackets counted: "Split" has 5
        // characters and needs 5 * 13 / 10 = 6, "%1 of %2" has 8 and needs 10.
        EXPECT_GE(pseudo.size(), c.text.size() * 13 / 10);
        EXPECT_TRUE(pseudo.startsWith('[') && pseudo.endsWith(']')) << pseudo.toStdString();
        EXPECT_EQ(placeholders(pseudo), placeholders(c.text));
        // Looks for the exact characters, which the comparison of placeholders cannot see: the L
        // of "%L1", or a tag such as "<b>" that must not be accented.
        EXPECT_NE(pseudo.indexOf(c.keeps), -1) << pseudo.toStdString();
        // One accented letter is enough. In "%1 of %2" only the o can supply it.
        EXPECT_NE(pseudo.indexOf(QRegularExpression(QStringLiteral("[åéîöûŕšţ]"))), -1);
    }
    // Numbers and signs alone stay as they are.
    EXPECT_EQ(pseudoTranslation("60 / 40"), "60 / 40");
}

// Every message of every catalogue is translated, and fills the same
// placeholders as its English text: a lost %1 would show a raw "%1" or drop
// a name.
TEST(Translations, CataloguesAreCompleteAndKeepThePlaceholders) {
    for (const QString& name :
         {QStringLiteral("quadrel_de.ts"), QStringLiteral("quadrel_en_XA.ts")}) {
        const QList<Message> messages = readCatalogue(translationFolder + "/" + name);
        // An empty list would let the loop below pass without having checked anything.
        EXPECT_FALSE(messages.isEmpty()) << name.toStdString();
        for (const Message& message : messages) {
            SCOPED_TRACE((name + ": " + message.source).toStdString());
            EXPECT_FALSE(message.unfinished);
            // Without this a message with no translation would pass, since the loop over its
            // translations would not run. It ends the whole test at the first such message.
            ASSERT_FALSE(message.translations.isEmpty());
            for (const QString& translation : message.translations) {
                EXPECT_FALSE(translation.isEmpty());
                // Holds for each plural form on its own: a singular form that leaves out %n fails
                // too.
                EXPECT_EQ(placeholders(translation), placeholders(message.source));
            }
        }
    }
}

// The translation files hold exactly the texts of the sources: a text added
// or changed without `cmake --build … --target update_translations` fails here.
TEST(Translations, CataloguesHoldTheTextsOfTheSources) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString updated = scratch.filePath("quadrel_de.ts");
    // lupdate rewrites the file it is given, so it works on a copy.
    ASSERT_TRUE(QFile::copy(translationFolder + "/quadrel_de.ts", updated));
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Messages that are gone from the sources are dropped from the copy and source locations are
    // left out; what remains are the texts now in src.
    lupdate.start(QStringLiteral(QUADREL_LUPDATE),
                  {"-no-obsolete", "-locations", "none", "-silent", "-I",
                   QStringLiteral(QUADREL_SOURCE_DIR "/src"),
                   QStringLiteral(QUADREL_SOURCE_DIR "/src"), "-ts", updated});
    // Also false if lupdate could not be started, so its exit code is read only after a real run.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0);
    // Reduces a catalogue to its pairs of context and source, so that neither the order of
    // messages nor their translations count.
    const auto texts = [](const QList<Message>& messages) {
        std::set<std::pair<QString, QString>> found;
        for (const Message& message : messages)
            found.insert({message.context, message.source});
        return found;
    };
    // Both catalogues can be held against the one updated German copy, because only English texts
    // and contexts are compared.
    for (const QString& name :
         {QStringLiteral("quadrel_de.ts"), QStringLiteral("quadrel_en_XA.ts")})
        EXPECT_EQ(texts(readCatalogue(translationFolder + "/" + name)),
                  texts(readCatalogue(updated)))
            << name.toStdString();
}

} // namespace quadrel::test
