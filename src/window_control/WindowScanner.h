#pragma once

#include "platform/Accessibility.h"
#include "split/Rect.h"
#include "window_control/AXElement.h"
#include "window_control/ScreenSnapshot.h"
#include "window_control/WindowKey.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace quadrel {

/// One application to scan.
struct ApplicationCandidate {
    std::int32_t processIdentifier = 0;
    /// Its localized name, or "Application" when it has none.
    QString applicationName;
    std::optional<QString> bundleIdentifier;
};

/// One window a scan found, before it has an identifier.
struct DiscoveredWindow {
    WindowKey key;
    std::int32_t processIdentifier = 0;
    QString applicationName;
    std::optional<QString> bundleIdentifier;
    QString title;
    Rect frame;
    bool isFocused = false;
    AXElementHandle element;
};

/// Reads the arrangeable windows of one application, its focused window first.
/// Blocks on accessibility calls (each bounded by a 0.25 s messaging timeout),
/// so it runs off the main thread; it shares nothing with other scans.
class WindowScanner {
public:
    explicit WindowScanner(Accessibility& accessibility)
        : m_accessibility(accessibility) {}

    QList<DiscoveredWindow> scanApplication(const ApplicationCandidate& candidate,
                                            const QList<ScreenSnapshot>& screens) const;

    /// A standard, unminimized window that does not cover a whole screen and
    /// whose position and size can both be written.
    bool isEligibleWindow(const AccessibilityElementRef& element, const Rect& frame,
                          const QList<ScreenSnapshot>& screens) const;

private:
    Accessibility& m_accessibility;
};

} // namespace quadrel
