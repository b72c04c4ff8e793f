// Fills a translation file with the pseudo-locale's texts, every message
// anew: quadrel_pseudo_translate <file.ts>
#include "i18n/PseudoTranslation.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QHashFunctions>
#include <QTextStream>

using namespace quadrel;

namespace {

// QDomElement is a handle to a shared node, so edits made through the by-value message land in the
// document that main writes out.
void translate(QDomDocument& document, QDomElement message) {
    const QString source = message.firstChildElement(QStringLiteral("source")).text();
    QDomElement translation = message.firstChildElement(QStringLiteral("translation"));
    // Texts the sources no longer have stay as they were.
    const QString type = translation.attribute(QStringLiteral("type"));
    if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
        return;
    // A message without a translation child gives a null element, whose type reads as empty, so it
    // passes the check above and gets its element here.
    if (translation.isNull())
        translation =
            message.appendChild(document.createElement(QStringLiteral("translation"))).toElement();
    // Without the type attribute, an entry marked "unfinished" counts as finished.
    translation.removeAttribute(QStringLiteral("type"));
    // Clears old text and old numerusform children alike, so a second run replaces the result
    // instead of adding to it.
    while (translation.hasChildNodes())
        translation.removeChild(translation.firstChild());
    const QString text = pseudoTranslation(source);
    if (message.attribute(QStringLiteral("numerus")) != QLatin1String("yes")) {
        translation.appendChild(document.createTextNode(text));
        return;
    }
    // English forms: one, and many.
    for (int form = 0; form < 2; ++form) {
        QDomElement numerus = document.createElement(QStringLiteral("numerusform"));
        numerus.appendChild(document.createTextNode(text));
        translation.appendChild(numerus);
    }
}

} // namespace

// Exits with 2 on wrong usage and 1 when the file cannot be opened or parsed.
int main(int argc, char** argv) {
    // The same file from the same sources: attributes in a steady order.
    QHashSeed::setDeterministicGlobalSeed();
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "Usage: quadrel_pseudo_translate <file.ts>\n";
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) {
        err << "Cannot read " << file.fileName() << "\n";
        return 1;
    }
    file.close();
    // The list is live, but translate adds no message elements, so its size and indexes hold
    // during the loop.
    const QDomNodeList messages = document.elementsByTagName(QStringLiteral("message"));
    for (int i = 0; i < messages.size(); ++i)
        translate(document, messages.at(i).toElement());
    // Truncation waits until parsing has succeeded, so an unreadable or malformed file keeps its
    // contents.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err << "Cannot write " << file.fileName() << "\n";
        return 1;
    }
    file.write(document.toByteArray(4));
    return 0;
}
