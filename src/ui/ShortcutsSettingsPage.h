#pragma once

#include <QWidget>

namespace quadrel {
class ShortcutBindings;
}

namespace quadrel::ui {

class ShortcutRecorderRow;

/// The "Shortcuts" tab: one recorder per global shortcut.
class ShortcutsSettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutsSettingsPage(ShortcutBindings& shortcuts, QWidget* parent = nullptr);
};

} // namespace quadrel::ui
