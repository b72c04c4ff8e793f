/*
 * Finds texts in a window that cannot be read whole and returns one line for each problem; an
 * empty list means none was found. cutTexts collects the visible widgets, has ownProblem measure
 * each text by its widget's kind, and has outsideProblem check that the widget lies within its
 * holders. It then compares the texts in pairs for overlaps, using only the parts left visible.
 * Everything is measured from current sizes, so the window must have been laid out before the
 * call.
 */
#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>

namespace quadrel::test {

namespace {

// Falls back to the class name for widgets without an object name. simplified() turns line breaks
// and runs of spaces into single spaces, which keeps a problem on one line.
QString describe(const QWidget& widget, const QString& text) {
    const QString name = widget.objectName().isEmpty()
                             ? QString::fromLatin1(widget.metaObject()->className())
                             : widget.objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, text.simplified());
}

QString sizeText(QSize size) {
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

// Gives, for example: title "Work Pair" needs 120×20, has 100×20.
QString tooSmall(const QWidget& widget, const QString& text, QSize needed) {
    return describe(widget, text) +
           QStringLiteral(" needs %1, has %2").arg(sizeText(needed), sizeText(widget.size()));
}

// Both directions must suffice: 100×20 does not cover 90×24, although it is wider.
bool covers(QSize has, QSize needed) {
    return has.width() >= needed.width() && has.height() >= needed.height();
}

/// The text a widget shows, or nothing when it shows none.
QString shownText(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return combo->currentText();
    // An empty field shows its placeholder, so that is the text which has to be readable.
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        return group->title();
    return {};
}

// Both conditions are needed: the label gives up its claim to width, and a tooltip is there to
// make up for it. A label with the Ignored policy but no tooltip is still checked.
bool cutOnPurpose(const QLabel& label) {
    return label.sizePolicy().horizontalPolicy() == QSizePolicy::Ignored &&
           !label.toolTip().isEmpty();
}

std::optional<QString> labelProblem(const QLabel& label) {
    if (cutOnPurpose(label))
        return std::nullopt;
    const QString text = label.text();
    // Without word wrap the smallest size hint has room for the whole text, so comparing sizes is
    // enough.
    if (!label.wordWrap()) {
        if (!covers(label.size(), label.minimumSizeHint()))
            return tooSmall(label, text, label.minimumSizeHint());
        return std::nullopt;
    }
    // A word wider than the line is cut, however many lines there are.
    const QFontMetrics metrics(label.font());
    // contentsRect already leaves out the frame, but the label's margin lies inside it on both
    // sides: 200 pixels with a margin of 4 leave 192.
    const int line = label.contentsRect().width() - 2 * label.margin();
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString& word : text.split(space, Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > line)
            return describe(label, text) +
                   QStringLiteral(" has the word \"%1\" wider than its line (%2 > %3)")
                       .arg(word)
                       .arg(metrics.horizontalAdvance(word))
                       .arg(line);
    // Asks how tall the wrapped text is at the present width. If it takes 54 pixels in a label of
    // 200×36, the report says it needs 200×54.
    const int height = label.heightForWidth(label.width());
    if (height > label.height())
        return tooSmall(label, text, QSize(label.width(), height));
    return std::nullopt;
}

std::optional<QString> fieldProblem(const QLineEdit& field) {
    const QString text = field.text().isEmpty() ? field.placeholderText() : field.text();
    QStyleOptionFrame option;
    // QLineEdit's own initStyleOption is protected, so the option is filled in here. The style
    // needs the rectangle and the frame width to work out the area left for the text.
    option.initFrom(&field);
    option.rect = field.rect();
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
    const QRect contents =
        field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins margins = field.textMargins();
    // The field keeps two pixels on either side of its text.
    const int room = contents.width() - margins.left() - margins.right() - 4;
    // With contents 120 wide and no text margins the room is 116, so a text of 116 pixels passes
    // and one of 117 is reported.
    const int needed = field.fontMetrics().horizontalAdvance(text);
    if (needed > room)
        return describe(field, text) +
               QStringLiteral(" needs %1 pixels, has %2").arg(needed).arg(room);
    return std::nullopt;
}

/// What keeps a widget's own text from being read whole, if anything.
std::optional<QString> ownProblem(const QWidget& widget) {
    // Labels and fields have measurements of their own and return here, so they do not reach the
    // general size check at the end.
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return labelProblem(*label);
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return fieldProblem(*field);
    // A bar with scroll buttons is let through, since its tabs can be scrolled into view. The
    // first tab's text serves only to identify the bar in the report.
    if (const auto* tabs = qobject_cast<const QTabBar*>(&widget)) {
        // The bar elides its tabs' texts when it is given less than it asks for.
        if (!tabs->usesScrollButtons() && tabs->width() < tabs->sizeHint().width())
            return tooSmall(widget, tabs->tabText(0), tabs->sizeHint());
        return std::nullopt;
    }
    if (const auto* menu = qobject_cast<const QMenu*>(&widget)) {
        if (!covers(menu->size(), menu->sizeHint()))
            return tooSmall(widget, menu->title(), menu->sizeHint());
        return std::nullopt;
    }
    // Buttons, check boxes, combo boxes and group boxes ask for room for
    // their text as their smallest size.
    if (!shownText(widget).isEmpty() && !covers(widget.size(), widget.minimumSizeHint()))
        return tooSmall(widget, shownText(widget), widget.minimumSizeHint());
    return std::nullopt;
}

// Tab bars and menus count although shownText returns nothing for them. Labels cut on purpose do
// not count, which keeps them out of the overlap and holder checks too.
bool showsText(const QWidget& widget) {
    if (qobject_cast<const QTabBar*>(&widget) || qobject_cast<const QMenu*>(&widget))
        return true;
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return !shownText(widget).isEmpty() && !(label && cutOnPurpose(*label));
}

/// Where a widget lies in the window, in the window's pixels.
QRect placeIn(const QWidget& window, const QWidget& widget) {
    // mapTo needs the window to be the widget itself or one of its ancestors.
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

/// Whether a holder scrolls what it holds up and down: the viewport of a
/// scrolling area.
bool scrolls(const QWidget& holder) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(holder.parentWidget());
    return area && area->viewport() == &holder;
}

/// Whether the widget lies inside each widget that holds it: across always,
/// up and down as far as a scrolling area, whose content moves.
std::optional<QString> outsideProblem(const QWidget& window, const QWidget& widget) {
    const QRect place = placeIn(window, widget);
    // Once a viewport has been passed this stays false for the holders further up, because the
    // content can be scrolled into their sight.
    bool vertical = true;
    for (const QWidget* holder = widget.parentWidget(); holder; holder = holder->parentWidget()) {
        // Has to come before the comparison, so that the viewport itself is already excused from
        // the vertical check. Sideways the content must still fit.
        vertical = vertical && !scrolls(*holder);
        const QRect room = placeIn(window, *holder);
        const bool across = place.left() >= room.left() && place.right() <= room.right();
        const bool upDown = place.top() >= room.top() && place.bottom() <= room.bottom();
        if (!across || (vertical && !upDown))
            return describe(widget, shownText(widget)) +
                   QStringLiteral(" reaches outside %1").arg(describe(*holder, {}));
        // The window may have a parent of its own, and positions beyond the window have no meaning
        // here.
        if (holder == &window)
            break;
    }
    return std::nullopt;
}

/// The part of a widget the window shows: what its holders leave of it.
QRect shownPlace(const QWidget& window, const QWidget& widget) {
    // Cuts the widget's rectangle down by each holder in turn. One 300 tall in a viewport 200 tall
    // keeps at most 200; one scrolled wholly out of sight ends up empty, which stops the loop and
    // overlaps nothing.
    QRect place = placeIn(window, widget);
    for (const QWidget* holder = widget.parentWidget(); holder && place.isValid();
         holder = holder->parentWidget()) {
        place &= placeIn(window, *holder);
        if (holder == &window)
            break;
    }
    return place;
}

} // namespace

QStringList cutTexts(const QWidget& window) {
    QList<const QWidget*> texts;
    QList<const QWidget*> all = {&window};
    // isVisibleTo leaves out hidden pages but does not need the window itself to be on screen.
    // Comparing window() leaves out dialogs and popups, which are children but windows of their
    // own.
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (child->isVisibleTo(&window) && child->window() == &window)
            all.append(child);
    QStringList problems;
    for (const QWidget* widget : std::as_const(all)) {
        if (!showsText(*widget))
            continue;
        texts.append(widget);
        // A widget can be too small and reach outside as well; both are then listed.
        if (const auto problem = ownProblem(*widget))
            problems.append(*problem);
        // The window itself has no holder to stay within.
        if (widget != &window)
            if (const auto problem = outsideProblem(window, *widget))
                problems.append(*problem);
    }
    // Starting at i + 1 compares each pair once and no widget with itself.
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QWidget& a = *texts[i];
            const QWidget& b = *texts[j];
            // A widget lies over the one that holds it by nature, as a label does in a titled
            // group box.
            if (a.isAncestorOf(&b) || b.isAncestorOf(&a))
                continue;
            // Compares the visible parts and not the full rectangles, so content scrolled out of
            // sight is not said to overlap what lies beside its scrolling area.
            if (shownPlace(window, a).intersects(shownPlace(window, b)))
                problems.append(describe(a, shownText(a)) + QStringLiteral(" overlaps ") +
                                describe(b, shownText(b)));
        }
    return problems;
}

} // namespace quadrel::test
