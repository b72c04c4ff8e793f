#pragma once

#include "platform/GlobalShortcuts.h"

namespace quadrel {

/// Shortcuts where keys cannot be grabbed: nothing is bound, every binding
/// is refused as unavailable.
class UnavailableGlobalShortcuts : public GlobalShortcuts {
    Q_OBJECT

public:
    using GlobalShortcuts::GlobalShortcuts;

    QString binding(const QString&) const override { return {}; }
    BindingResult setBinding(const QString&, const QString&) override {
        return BindingResult::unavailable;
    }
};

} // namespace quadrel
