#pragma once

#include <functional>

class QSettings;

namespace quadrel {

/// What the application shows by itself: the picker panel once on the very
/// first launch, and again whenever it is launched while it already runs.
/// Main thread only.
class AppPresentationController {
public:
    static constexpr const char* initialPickerKey = "hasShownInitialPicker";

    AppPresentationController(QSettings& defaults, std::function<void()> showPicker);

    /// Shows the picker unless the settings say it was shown at a launch
    /// before; marks it shown first.
    void showInitialPickerIfNeeded();
    /// Shows the picker, whether or not it is on the screen already.
    void handleReopen();

private:
    QSettings& m_defaults;
    std::function<void()> m_showPicker;
};

} // namespace quadrel
