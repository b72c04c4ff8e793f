/*
 * Turns a source text into its pseudo-locale form in one pass. Placeholders, tags and entities
 * found by keptLength are copied whole, and other characters go through the accent table while the
 * letters among them are counted. The result is then padded and put in brackets, unless no letter
 * was counted.
 */
#include "i18n/PseudoTranslation.h"

namespace quadrel {

namespace {

// The two strings are parallel: a letter's index in the first finds its mark in the second, so
// they must stay equally long. A letter not in the table, such as "m", comes back unchanged.
QChar accented(QChar c) {
    static const QString plain = QStringLiteral("abcdeghiklnorstuyzABCDEGHIKLNORSTUYZ");
    static const QString marked = QStringLiteral("åƀçđéĝĥîķļñöŕšţûýžÅƁÇĐÉĜĤÎĶĻÑÖŔŠŢÛÝŽ");
    const qsizetype at = plain.indexOf(c);
    return at < 0 ? c : marked[at];
}

/// The length of the placeholder or markup that starts at `at`, or 0.
qsizetype keptLength(const QString& text, qsizetype at) {
    const QChar c = text[at];
    if (c == QLatin1Char('%')) {
        qsizetype end = at + 1;
        if (end < text.size() && text[end] == QLatin1Char('L'))
            ++end;
        if (end < text.size() && text[end] == QLatin1Char('n'))
            return end + 1 - at;
        while (end < text.size() && text[end].isDigit())
            ++end;
        // A "%" with nothing after it that counts is plain text, as in "50 %", while "%L2" gives
        // 3.
        return end - at > 1 ? end - at : 0;
    }
    if (c == QLatin1Char('<') || c == QLatin1Char('&')) {
        const qsizetype end =
            text.indexOf(c == QLatin1Char('<') ? QLatin1Char('>') : QLatin1Char(';'), at);
        // A space before the closing sign means ordinary prose, such as "a < b > c".
        if (end > at && !text.mid(at, end - at).contains(QLatin1Char(' ')))
            return end + 1 - at;
    }
    return 0;
}

} // namespace

QString pseudoTranslation(const QString& text) {
    QString result;
    qsizetype letters = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (const qsizetype kept = keptLength(text, i)) {
            result += text.mid(i, kept);
            i += kept;
            continue;
        }
        result += accented(text[i]);
        letters += text[i].isLetter() ? 1 : 0;
        ++i;
    }
    if (letters == 0)
        return text; // numbers and signs read the same everywhere
    // Words, not one long run, so that wrapped texts still break.
    static const QString filler = QStringLiteral(" ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ");
    // Two fifths of the length, rounded up, less the two brackets: 20 characters give 8 - 2 = 6.
    // Short texts still get 2.
    const qsizetype extra = std::max<qsizetype>(2, (text.size() * 2 + 4) / 5 - 2);
    QString padding = filler;
    while (padding.size() < extra)
        padding += filler;
    padding.truncate(extra);
    // Padding the end of the first line keeps the number of lines unchanged.
    const qsizetype lineBreak = result.indexOf(QLatin1Char('\n'));
    if (lineBreak < 0)
        result += padding;
    else
        result.insert(lineBreak, padding);
    return QLatin1Char('[') + result + QLatin1Char(']');
}

} // namespace quadrel
