#pragma once

#include "platform/WindowFailure.h"
#include "split/Rect.h"

#include <QString>

namespace quadrel {

/// The sentence for a failed request other than placing a window; `action` is
/// a past participle phrase ("given keyboard focus", "brought forward").
QString describeFailure(WindowFailure failure, const QString& action);

/// The sentence for a failed placement.
QString describeFrameWriteFailure(WindowFailure failure);

/// "(x, y), w×h" with each value rounded to the nearest whole number, halves away from zero.
QString formatFrame(const Rect& frame);

} // namespace quadrel
