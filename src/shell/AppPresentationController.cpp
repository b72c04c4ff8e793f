#include "shell/AppPresentationController.h"

#include <QSettings>

namespace quadrel {

AppPresentationController::AppPresentationController(QSettings& defaults,
                                                     std::function<void()> showPicker)
    : m_defaults(defaults)
    , m_showPicker(std::move(showPicker)) {}

void AppPresentationController::showInitialPickerIfNeeded() {
    const QString key = QString::fromLatin1(initialPickerKey);
    if (m_defaults.value(key, false).toBool())
        return;
    m_defaults.setValue(key, true);
    // Written out at once: a launch that ends abruptly must not show it again.
    m_defaults.sync();
    m_showPicker();
}

void AppPresentationController::handleReopen() {
    m_showPicker();
}

} // namespace quadrel
