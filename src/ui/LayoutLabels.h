#pragma once

#include "split/SplitLayout.h"
#include "split/SplitRatio.h"

#include <QString>

namespace quadrel::ui {

/// "Side by side", "Top and bottom", "Three equal columns", "One large, two stacked".
QString layoutTitle(SplitLayout layout);
/// "Columns", "Rows", "Three", "Focus".
QString layoutShortName(SplitLayout layout);
/// "50 / 50", "60 / 40".
QString ratioLabel(SplitRatio ratio);
/// What stands where a ratio is shown: "Equal thirds" for three columns, else the ratio's label.
QString ratioText(SplitLayout layout, SplitRatio ratio);

} // namespace quadrel::ui
