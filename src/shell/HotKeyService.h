#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace quadrel {

class AppModel;
class GlobalShortcuts;

/// Runs the three shortcut actions when their combinations are released:
/// "openPicker" shows the picker panel, "quickSplit" and "repeatLastSplit"
/// start the model's operations. Each runs on the main thread from the event
/// loop, never inside the shortcut facility's own callback, and only while the
/// model exists.
class HotKeyService : public QObject {
    Q_OBJECT

public:
    HotKeyService(AppModel& model, GlobalShortcuts& shortcuts, std::function<void()> showPicker,
                  QObject* parent = nullptr);

    /// Runs the action of a shortcut identifier now; unknown identifiers do nothing.
    void perform(const QString& identifier);

private:
    QPointer<AppModel> m_model;
    std::function<void()> m_showPicker;
};

} // namespace quadrel
