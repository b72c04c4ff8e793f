/*
 * Supplies the words shown for layouts and ratios, looked up in the current translation at each
 * call. Texts already handed out therefore do not change with the language. The ratio labels are
 * plain numbers and are not translated.
 */
#include "ui/LayoutLabels.h"

#include <QCoreApplication>

namespace quadrel::ui {

QString layoutTitle(SplitLayout layout) {
    switch (layout) {
    case SplitLayout::twoColumns:
        return QCoreApplication::translate("quadrel::ui::LayoutLabels", "Side by side");
    case SplitLayout::twoRows:
        return QCoreApplication::translate("quadrel::ui::LayoutLabels", "Top and bottom");
    case SplitLayout::threeColumns:
        return QCoreApplication::translate("quadrel::ui::LayoutLabels", "Three equal columns");
    case SplitLayout::leadingWithStack:
        return QCoreApplication::translate("quadrel::ui::LayoutLabels", "One large, two stacked");
    }
    // Reached only by a value outside the enumeration, which gets an empty title.
    return {};
}

QString layoutShortName(SplitLayout layout) {
    switch (layout) {
    case SplitLayout::twoColumns:
        return QCoreApplication::translate("quadrel::ui::LayoutLabels", "Columns");
    case SplitLayout::twoRows:
        return QCoreApplication::translate("quadrel::ui::LayoutLabels", "Rows");
    case SplitLayout::threeColumns:
        return QCoreApplication::translate("quadrel::ui::LayoutLabels", "Three");
    case SplitLayout::leadingWithStack:
        return QCoreApplication::translate("quadrel::ui::LayoutLabels", "Focus");
    }
    return {};
}

QString ratioLabel(SplitRatio ratio) {
    // Any ratio other than leading reads "50 / 50".
    return ratio == SplitRatio::leading ? QStringLiteral("60 / 40") : QStringLiteral("50 / 50");
}

QString ratioText(SplitLayout layout, SplitRatio ratio) {
    // Three columns ignore the ratio: even with leading set, the text is "Equal thirds" and not
    // "60 / 40".
    return layout == SplitLayout::threeColumns
               ? QCoreApplication::translate("quadrel::ui::LayoutLabels", "Equal thirds")
               : ratioLabel(ratio);
}

} // namespace quadrel::ui
