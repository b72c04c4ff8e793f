/*
 * Escapes plain text into rich text; empty input stays empty, so no tooltip appears.
 */
#include "ui/PlainToolTip.h"

#include <QTextDocument>

namespace quadrel::ui {

QString plainToolTip(const QString& text) {
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace quadrel::ui
