#pragma once

#include <QString>

namespace quadrel {

/// A text of the pseudo-locale: every letter accented, longer by about 40 %
/// (as German and Finnish texts run), between brackets so that a cut end
/// shows. Placeholders (%1, %n, %L2), markup and line breaks stay as they are.
QString pseudoTranslation(const QString& text);

} // namespace quadrel
