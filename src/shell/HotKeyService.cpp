#include "shell/HotKeyService.h"

#include "model/AppModel.h"
#include "platform/GlobalShortcuts.h"

#include <QTimer>

namespace quadrel {

HotKeyService::HotKeyService(AppModel& model, GlobalShortcuts& shortcuts,
                             std::function<void()> showPicker, QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_showPicker(std::move(showPicker)) {
    connect(&shortcuts, &GlobalShortcuts::released, this, [this](const QString& identifier) {
        // A fresh turn of the event loop: the facility's handler returns at once.
        QTimer::singleShot(0, this, [this, identifier] { perform(identifier); });
    });
}

void HotKeyService::perform(const QString& identifier) {
    AppModel* model = m_model.data();
    if (!model)
        return;
    if (identifier == QLatin1String("openPicker"))
        m_showPicker();
    else if (identifier == QLatin1String("quickSplit"))
        model->quickSplit();
    else if (identifier == QLatin1String("repeatLastSplit"))
        model->repeatLastSplit();
}

} // namespace quadrel
