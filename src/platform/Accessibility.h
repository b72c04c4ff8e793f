#pragma once

#include "platform/AccessibilityElementRef.h"
#include "platform/AccessibilityErrorCode.h"
#include "split/Rect.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace quadrel {

/// What window control asks of the platform's accessibility service: trust,
/// application and window elements, attribute reads and writes, settable
/// queries, raising, and per-element messaging timeouts. Coordinates are
/// global, top-left origin, y downward, in points.
///
/// Every call except the trust test may block until the element's messaging
/// timeout passes (then it gives cannotComplete); window control makes them
/// off the main thread. Calls on different elements may run on different
/// threads at the same time; one element is used by one thread at a time.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    /// The user has granted this process control of other applications' windows.
    virtual bool isProcessTrusted() const = 0;
    /// Asks for that trust, letting the platform prompt; whether trusted now.
    virtual bool requestTrust() = 0;

    /// The element of the application of a process; always gives a reference.
    virtual AccessibilityElementRef applicationElement(std::int32_t processIdentifier) = 0;
    /// Later calls on this reference give up after `timeout`.
    virtual AccessibilityErrorCode setMessagingTimeout(const AccessibilityElementRef& element,
                                                       std::chrono::milliseconds timeout) = 0;

    /// "AXWindows" of an application element: its windows, frontmost first.
    virtual AccessibilityResult<QList<AccessibilityElementRef>>
    windows(const AccessibilityElementRef& application) = 0;
    /// "AXFocusedWindow" of an application element.
    virtual AccessibilityResult<AccessibilityElementRef>
    focusedWindow(const AccessibilityElementRef& application) = 0;
    /// "AXRole" ("AXWindow" for a window).
    virtual AccessibilityResult<QString> role(const AccessibilityElementRef& element) = 0;
    /// "AXSubrole" ("AXStandardWindow" for an ordinary window).
    virtual AccessibilityResult<QString> subrole(const AccessibilityElementRef& element) = 0;
    /// "AXTitle", bounded in length.
    virtual AccessibilityResult<QString> title(const AccessibilityElementRef& element) = 0;
    /// "AXMinimized".
    virtual AccessibilityResult<bool> isMinimized(const AccessibilityElementRef& element) = 0;
    /// "AXPosition": the top-left corner of the window's outer frame.
    virtual AccessibilityResult<QPointF> position(const AccessibilityElementRef& element) = 0;
    /// "AXSize": the size of the window's outer frame.
    virtual AccessibilityResult<QSizeF> size(const AccessibilityElementRef& element) = 0;

    /// Whether "AXPosition" can be written.
    virtual AccessibilityResult<bool>
    isPositionSettable(const AccessibilityElementRef& element) = 0;
    /// Whether "AXSize" can be written.
    virtual AccessibilityResult<bool> isSizeSettable(const AccessibilityElementRef& element) = 0;

    /// Writes "AXSize".
    virtual AccessibilityErrorCode setSize(const AccessibilityElementRef& element, QSizeF size) = 0;
    /// Writes "AXPosition".
    virtual AccessibilityErrorCode setPosition(const AccessibilityElementRef& element,
                                               QPointF position) = 0;
    /// Writes "AXFocused" (gives the window keyboard focus when true).
    virtual AccessibilityErrorCode setFocused(const AccessibilityElementRef& element,
                                              bool focused) = 0;
    /// Performs "AXRaise": puts the window in front of the others.
    virtual AccessibilityErrorCode raise(const AccessibilityElementRef& element) = 0;
    /// The process that owns the element.
    virtual AccessibilityResult<std::int32_t>
    processIdentifier(const AccessibilityElementRef& element) = 0;

    /// The two references stand for the same element.
    virtual bool elementsEqual(const AccessibilityElementRef& a,
                               const AccessibilityElementRef& b) const = 0;
    /// A hash that is stable for the same element, equal for equal elements.
    virtual std::size_t elementHash(const AccessibilityElementRef& element) const = 0;

    /// The frame this window can actually take when asked for `requested`: the
    /// same origin, the size rounded down to its resize steps and kept within its
    /// minimum and maximum. A platform that knows no constraints gives `requested`.
    virtual Rect achievableFrame(const AccessibilityElementRef& window, const Rect& requested);

    /// Blocks the calling thread for at most `limit`; may return sooner, once the
    /// platform reports a change of the window's frame that this call has not
    /// returned for yet. The default waits the whole `limit`.
    virtual void waitForFrameChange(const AccessibilityElementRef& window,
                                    std::chrono::milliseconds limit);
};

} // namespace quadrel
