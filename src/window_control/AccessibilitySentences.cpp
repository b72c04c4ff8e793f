/*
 * Turns accessibility error codes and window frames into text for people. The two error functions
 * map the same codes to different wording, one built around an action phrase and one fixed to
 * resizing, and both fall back to a sentence with the numeric code for anything they do not list.
 */
#include "window_control/AccessibilitySentences.h"

#include <cmath>

namespace quadrel {

// The action phrase ends the sentence in the named cases, so it must read well after "its window",
// "could not be" and "being": "brought forward" gives "the window closed before it could be
// brought forward".
QString describeAccessibilityError(AccessibilityErrorCode code, const QString& action) {
    switch (code) {
    case AccessibilityError::notImplemented:
        return QStringLiteral("the application does not support having its window ") + action;
    case AccessibilityError::actionUnsupported:
    case AccessibilityError::attributeUnsupported:
        return QStringLiteral("the window could not be ") + action;
    case AccessibilityError::cannotComplete:
        return QStringLiteral("the application did not respond while the window was being ") +
               action;
    case AccessibilityError::invalidElement:
        return QStringLiteral("the window closed before it could be ") + action;
    default:
        return QStringLiteral("the window could not be %1 (%2)").arg(action).arg(code);
    }
}

QString describeFrameWriteError(AccessibilityErrorCode code) {
    switch (code) {
    case AccessibilityError::apiDisabled:
        return QStringLiteral("Accessibility access is disabled");
    case AccessibilityError::notImplemented:
        return QStringLiteral("the application does not implement window resizing");
    case AccessibilityError::attributeUnsupported:
        return QStringLiteral("the window does not support resizing");
    case AccessibilityError::cannotComplete:
        return QStringLiteral("the application did not respond");
    case AccessibilityError::invalidElement:
        return QStringLiteral("the window is no longer available");
    default:
        return QStringLiteral("window update failed (%1)").arg(code);
    }
}

namespace {

QString rounded(double value) {
    // Infinity and NaN have no integer value, so they are printed as text instead of going through
    // llround.
    if (!std::isfinite(value))
        return QString::number(value);
    return QString::number(static_cast<long long>(std::llround(value)));
}

} // namespace

// For example x -0.4, y 24.5, width 799.5 and height 600 give "(0, 25), 800×600"; going through an
// integer also avoids a "-0".
QString formatFrame(const Rect& frame) {
    return QStringLiteral("(%1, %2), %3\u00D7%4")
        .arg(rounded(frame.x), rounded(frame.y), rounded(frame.width), rounded(frame.height));
}

} // namespace quadrel
