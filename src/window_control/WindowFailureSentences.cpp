#include "window_control/WindowFailureSentences.h"

#include <cmath>

namespace quadrel {

QString describeFailure(WindowFailure failure, const QString& action) {
    switch (failure) {
    case WindowFailure::unsupported:
        return QStringLiteral("the application does not support having its window ") + action;
    case WindowFailure::refused:
        return QStringLiteral("the window could not be ") + action;
    case WindowFailure::timedOut:
        return QStringLiteral("the application did not respond while the window was being ") +
               action;
    case WindowFailure::closed:
        return QStringLiteral("the window closed before it could be ") + action;
    case WindowFailure::unavailable:
        break;
    }
    return QStringLiteral("the window could not be %1 (window control is unavailable)").arg(action);
}

QString describeFrameWriteFailure(WindowFailure failure) {
    switch (failure) {
    case WindowFailure::unavailable:
        return QStringLiteral("window control is unavailable");
    case WindowFailure::unsupported:
        return QStringLiteral("the application does not implement window resizing");
    case WindowFailure::refused:
        return QStringLiteral("the window does not support resizing");
    case WindowFailure::timedOut:
        return QStringLiteral("the application did not respond");
    case WindowFailure::closed:
        break;
    }
    return QStringLiteral("the window is no longer available");
}

namespace {

QString rounded(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    return QString::number(static_cast<long long>(std::llround(value)));
}

} // namespace

QString formatFrame(const Rect& frame) {
    return QStringLiteral("(%1, %2), %3\u00D7%4")
        .arg(rounded(frame.x), rounded(frame.y), rounded(frame.width), rounded(frame.height));
}

} // namespace quadrel
