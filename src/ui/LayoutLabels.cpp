#include "ui/LayoutLabels.h"

namespace quadrel::ui {

QString layoutTitle(SplitLayout layout) {
    switch (layout) {
    case SplitLayout::twoColumns:
        return QStringLiteral("Side by side");
    case SplitLayout::twoRows:
        return QStringLiteral("Top and bottom");
    case SplitLayout::threeColumns:
        return QStringLiteral("Three equal columns");
    case SplitLayout::leadingWithStack:
        return QStringLiteral("One large, two stacked");
    }
    return {};
}

QString layoutShortName(SplitLayout layout) {
    switch (layout) {
    case SplitLayout::twoColumns:
        return QStringLiteral("Columns");
    case SplitLayout::twoRows:
        return QStringLiteral("Rows");
    case SplitLayout::threeColumns:
        return QStringLiteral("Three");
    case SplitLayout::leadingWithStack:
        return QStringLiteral("Focus");
    }
    return {};
}

QString ratioLabel(SplitRatio ratio) {
    return ratio == SplitRatio::leading ? QStringLiteral("60 / 40") : QStringLiteral("50 / 50");
}

QString ratioText(SplitLayout layout, SplitRatio ratio) {
    return layout == SplitLayout::threeColumns ? QStringLiteral("Equal thirds") : ratioLabel(ratio);
}

} // namespace quadrel::ui
