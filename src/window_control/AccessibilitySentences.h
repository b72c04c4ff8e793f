#pragma once

#include "platform/AccessibilityErrorCode.h"
#include "split/Rect.h"

#include <QString>

namespace quadrel {

/// The sentence for a failed accessibility call other than a frame write;
/// `action` is a past participle phrase ("given keyboard focus", "brought forward").
QString describeAccessibilityError(AccessibilityErrorCode code, const QString& action);

/// The sentence for a failed size or position write.
QString describeFrameWriteError(AccessibilityErrorCode code);

/// "(x, y), w×h" with each value rounded to the nearest whole number, halves away from zero.
QString formatFrame(const Rect& frame);

} // namespace quadrel
