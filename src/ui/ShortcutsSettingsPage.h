#pragma once

#include <QWidget>

namespace quadrel {
class GlobalShortcuts;
}

namespace quadrel::ui {

class ShortcutRecorderRow;

/// The "Shortcuts" tab: one recorder per global shortcut.
class ShortcutsSettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutsSettingsPage(GlobalShortcuts& shortcuts, QWidget* parent = nullptr);
};

} // namespace quadrel::ui
