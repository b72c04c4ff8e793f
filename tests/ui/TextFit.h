#pragma once

#include <QStringList>

class QWidget;

namespace quadrel::test {

/// The texts of a shown window that a person cannot read whole: a label,
/// button, field, tab or menu entry smaller than its text, a wrapped word
/// wider than its line, a text outside the widget that holds it, or two texts
/// over each other. One line each, naming the widget and its text; none when
/// every text fits.
///
/// Labels that stretch with the window (their width policy is Ignored) and
/// carry their whole text as a tooltip are cut on purpose and not counted.
QStringList cutTexts(const QWidget& window);

} // namespace quadrel::test
