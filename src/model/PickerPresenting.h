#pragma once

#include <cstdint>

namespace quadrel {

class AppModel;

/// The floating picker panel, as the model sees it. Main thread only.
class PickerPresenting {
public:
    virtual ~PickerPresenting() = default;

    /// Brings the panel up in front, creating it on first use; never a second panel.
    virtual void show(AppModel& model) = 0;
    /// Takes the panel off the screen if it is shown; harmless otherwise.
    virtual void hide() = 0;
    /// How many times the panel has come onto the screen. A split started
    /// from one showing may hide that showing, never a later one the user
    /// opened while the split was still under way.
    virtual std::uint64_t showings() const = 0;
};

} // namespace quadrel
