/*
 * Builds the About dialog in its constructor: icon, name, version and purpose stacked in one
 * centred column above a Close button. The child widgets belong to the dialog and go with it.
 */
#include "ui/AboutDialog.h"

#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace quadrel::ui {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("about-dialog"));
    setWindowTitle(tr("About Quadrel"));
    // The dialog deletes itself when closed, so it must be created with new, and a caller that
    // keeps a pointer needs one that notices the deletion.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 18);
    column->setSpacing(8);
    auto* icon = new QLabel(this);
    // The size is in logical pixels; passing the device pixel ratio keeps the icon sharp, with
    // 128×128 pixels at a ratio of 2.
    icon->setPixmap(applicationIcon().pixmap(QSize(64, 64), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(QStringLiteral("Quadrel"), this);
    applyFont(name, TextStyle::dialogTitle, QFont::DemiBold);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(tr("Version %1").arg(QStringLiteral(QUADREL_VERSION)), this);
    version->setObjectName(QStringLiteral("about-version"));
    makeSecondary(version);
    version->setAlignment(Qt::AlignCenter);
    auto* purpose = new QLabel(tr("Tiles the windows you choose."), this);
    applyFont(purpose, TextStyle::detail);
    makeSecondary(purpose);
    purpose->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addWidget(name);
    column->addWidget(version);
    column->addWidget(purpose);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a button box, so its click arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addSpacing(6);
    column->addWidget(buttons);
}

} // namespace quadrel::ui
