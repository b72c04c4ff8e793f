#include "shell/ShellViews.h"

#include "model/AppModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quadrel {

namespace {

QWidget* placeholder(const QString& title) {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(title));
    return view;
}

} // namespace

QWidget* makePickerView(AppModel& model, bool, PickerCommands) {
    model.refreshWindows();
    auto* view = placeholder(QStringLiteral("Split Windows"));
    view->setFixedSize(420, 560);
    return view;
}

QWidget* makeSettingsView(AppModel&, GlobalShortcuts&) {
    return placeholder(QStringLiteral("Settings"));
}

} // namespace quadrel
