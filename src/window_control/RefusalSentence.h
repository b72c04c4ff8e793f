#pragma once

#include <QString>

namespace quadrel {

/// The general sentences with which an arranging operation refuses to start.
namespace RefusalSentence {
/// "Choose exactly n windows", without a full stop.
QString chooseExactly(int requiredCount);
inline const char* const targetDisplayUnavailable = "The target display is unavailable";
inline const char* const invalidDimensions = "The display has invalid dimensions";
inline const char* const selectedWindowsClosed = "One or more selected windows closed";
inline const char* const nothingToUndo = "Nothing to undo";
} // namespace RefusalSentence

} // namespace quadrel
