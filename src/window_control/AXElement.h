#pragma once

#include "platform/AccessibilityElementRef.h"

#include <memory>

namespace quadrel {

/// One accessibility element, kept alive for as long as any record holds it.
/// Every record of one window (window record, frame target, undo record) shares
/// one AXElement, so a messaging timeout set on it stays with it.
class AXElement {
public:
    explicit AXElement(AccessibilityElementRef value)
        : m_value(std::move(value)) {}

    const AccessibilityElementRef& value() const { return m_value; }

private:
    AccessibilityElementRef m_value;
};

/// How window records refer to a window: a shared AXElement, compared by identity.
using AXElementHandle = std::shared_ptr<AXElement>;

inline AXElementHandle makeAXElement(AccessibilityElementRef value) {
    return std::make_shared<AXElement>(std::move(value));
}

} // namespace quadrel
