/*
 * Defaults for platforms without size constraints or frame-change notices.
 */
#include "platform/Accessibility.h"

#include <QThread>

namespace quadrel {

Rect Accessibility::achievableFrame(const AccessibilityElementRef&, const Rect& requested) {
    return requested;
}

void Accessibility::waitForFrameChange(const AccessibilityElementRef&,
                                       std::chrono::milliseconds limit) {
    // `limit` must not be negative: the unsigned cast would make it huge.
    QThread::msleep(static_cast<unsigned long>(limit.count()));
}

} // namespace quadrel
