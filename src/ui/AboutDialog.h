#pragma once

#include <QDialog>

namespace quadrel::ui {

/// Quadrel's name, version and icon.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

} // namespace quadrel::ui
