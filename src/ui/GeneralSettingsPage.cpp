#include "ui/GeneralSettingsPage.h"

#include "model/AppModel.h"
#include "model/LaunchAtLoginController.h"
#include "split/WindowControl.h"
#include "ui/LayoutLabels.h"
#include "ui/Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quadrel::ui {

namespace {

QGroupBox* section(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(6);
    return box;
}

QVBoxLayout* columnOf(QWidget* box) {
    return static_cast<QVBoxLayout*>(box->layout());
}

QHBoxLayout* labelledRow(const QString& label, QWidget* control, QWidget* parent) {
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label, parent);
    text->setBuddy(control);
    row->addWidget(text);
    row->addStretch();
    row->addWidget(control);
    return row;
}

} // namespace

QString gapText(double gap, bool edgeToEdge) {
    if (edgeToEdge)
        return QStringLiteral("None");
    if (!std::isfinite(gap))
        return QStringLiteral("–");
    return QStringLiteral("%1 px").arg(static_cast<long long>(std::trunc(gap)));
}

GeneralSettingsPage::GeneralSettingsPage(AppModel& model, std::function<void()> openHelp,
                                         QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_openHelp(std::move(openHelp)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(12, 12, 12, 12);
    sections->setSpacing(14);
    sections->addWidget(buildArrangement());
    sections->addWidget(buildFocus());
    sections->addWidget(buildSuggestions());
    sections->addWidget(buildStartup());
    sections->addWidget(buildWindowControl());
    sections->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);

    connect(&m_model, &AppModel::stateChanged, this, [this] {
        updateArrangement();
        updateWindowControl();
    });
    LaunchAtLoginController& login = m_model.launchAtLogin();
    for (auto signal :
         {&LaunchAtLoginController::statusChanged, &LaunchAtLoginController::errorMessageChanged,
          &LaunchAtLoginController::statusTextChanged})
        connect(&login, signal, this, &GeneralSettingsPage::updateStartup);
    updateArrangement();
    updateStartup();
    updateWindowControl();
}

QCheckBox* GeneralSettingsPage::toggle(const QString& text, const QString& name,
                                       bool (AppModel::*read)() const,
                                       void (AppModel::*write)(bool), void (AppModel::*changed)()) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setChecked((m_model.*read)());
    connect(box, &QCheckBox::toggled, this, [this, write](bool on) { (m_model.*write)(on); });
    connect(&m_model, changed, box, [this, box, read] {
        const QSignalBlocker blocker(box);
        box->setChecked((m_model.*read)());
    });
    return box;
}

QLabel* GeneralSettingsPage::note(const QString& text) {
    auto* label = new QLabel(text, this);
    applyFont(label, TextStyle::detail);
    makeSecondary(label);
    label->setWordWrap(true);
    label->setContentsMargins(0, 0, 0, 4);
    return label;
}

QWidget* GeneralSettingsPage::buildArrangement() {
    QGroupBox* box = section(QStringLiteral("Arrangement"), this);
    QVBoxLayout* column = columnOf(box);

    m_layout = new QComboBox(box);
    m_layout->setObjectName(QStringLiteral("default-layout"));
    for (const SplitLayout layout : allSplitLayouts)
        m_layout->addItem(layoutTitle(layout), static_cast<int>(layout));
    connect(m_layout, &QComboBox::activated, this, [this](int index) {
        m_model.setSelectedLayout(static_cast<SplitLayout>(m_layout->itemData(index).toInt()));
    });
    column->addLayout(labelledRow(QStringLiteral("Default layout"), m_layout, box));

    m_ratio = new QComboBox(box);
    m_ratio->setObjectName(QStringLiteral("default-ratio"));
    for (const SplitRatio ratio : allSplitRatios)
        m_ratio->addItem(ratioLabel(ratio), static_cast<int>(ratio));
    connect(m_ratio, &QComboBox::activated, this, [this](int index) {
        m_model.setSelectedRatio(static_cast<SplitRatio>(m_ratio->itemData(index).toInt()));
    });
    column->addLayout(labelledRow(QStringLiteral("Default ratio"), m_ratio, box));

    column->addWidget(toggle(QStringLiteral("Fill screen edge to edge"),
                             QStringLiteral("edge-to-edge-windows"), &AppModel::edgeToEdgeWindows,
                             &AppModel::setEdgeToEdgeWindows, &AppModel::edgeToEdgeWindowsChanged));
    column->addWidget(
        note(QStringLiteral("Removes space between windows and the usable screen edges.")));

    m_gapRow = new QWidget(box);
    m_gapRow->setObjectName(QStringLiteral("window-gap-row"));
    auto* gapRow = new QHBoxLayout(m_gapRow);
    gapRow->setContentsMargins(0, 0, 0, 0);
    m_gap = new QSlider(Qt::Horizontal, m_gapRow);
    m_gap->setObjectName(QStringLiteral("window-gap"));
    m_gap->setAccessibleName(QStringLiteral("Window gap"));
    m_gap->setRange(0, 32);
    m_gap->setSingleStep(1);
    m_gap->setPageStep(4);
    connect(m_gap, &QSlider::valueChanged, this, [this](int value) { m_model.setGap(value); });
    m_gapValue = new QLabel(m_gapRow);
    m_gapValue->setObjectName(QStringLiteral("window-gap-value"));
    m_gapValue->setFixedWidth(38);
    m_gapValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    makeSecondary(m_gapValue);
    auto* gapLabel = new QLabel(QStringLiteral("Window gap"), m_gapRow);
    gapLabel->setBuddy(m_gap);
    gapRow->addWidget(gapLabel);
    gapRow->addWidget(m_gap, 1);
    gapRow->addWidget(m_gapValue);
    column->addWidget(m_gapRow);

    column->addWidget(toggle(
        QStringLiteral("Bring split windows forward"),
        QStringLiteral("bring-split-windows-forward"), &AppModel::bringArrangedWindowsForward,
        &AppModel::setBringArrangedWindowsForward, &AppModel::bringArrangedWindowsForwardChanged));
    column->addWidget(note(QStringLiteral("Raises the selected windows after every split. The "
                                          "first selected window receives keyboard focus.")));
    column->addWidget(toggle(
        QStringLiteral("Full Screen button for a single window"),
        QStringLiteral("full-screen-single-window"), &AppModel::fullScreenForSingleWindow,
        &AppModel::setFullScreenForSingleWindow, &AppModel::fullScreenForSingleWindowChanged));
    column->addWidget(note(QStringLiteral("When exactly one window is selected, the Split button "
                                          "becomes Full Screen and fills the screen with that "
                                          "window.")));
    return box;
}

QWidget* GeneralSettingsPage::buildFocus() {
    QGroupBox* box = section(QStringLiteral("Focus"), this);
    QVBoxLayout* column = columnOf(box);
    column->addWidget(toggle(QStringLiteral("Hide other apps after splitting"),
                             QStringLiteral("hide-other-apps-after-splitting"),
                             &AppModel::hideOtherApplicationsAfterSplit,
                             &AppModel::setHideOtherApplicationsAfterSplit,
                             &AppModel::hideOtherApplicationsAfterSplitChanged));
    column->addWidget(note(QStringLiteral(
        "Keeps the selected applications visible and hides other visible apps. Apps stay "
        "running; Undo restores only the apps hidden by Quadrel. This applies across all "
        "workspaces.")));
    return box;
}

QWidget* GeneralSettingsPage::buildSuggestions() {
    QGroupBox* box = section(QStringLiteral("Suggestions"), this);
    QVBoxLayout* column = columnOf(box);
    column->addWidget(toggle(QStringLiteral("Suggest frequent splits"),
                             QStringLiteral("suggest-frequent-splits"),
                             &AppModel::suggestionsEnabled, &AppModel::setSuggestionsEnabled,
                             &AppModel::suggestionsEnabledChanged));
    column->addWidget(note(QStringLiteral("Learns only from successful Quadrel actions. "
                                          "Application combinations stay on this computer; "
                                          "window titles are never saved.")));
    auto* reset = new QPushButton(QStringLiteral("Reset Learned Suggestions…"), box);
    reset->setObjectName(QStringLiteral("reset-learned-suggestions"));
    connect(reset, &QPushButton::clicked, this, &GeneralSettingsPage::confirmReset);
    column->addWidget(reset, 0, Qt::AlignLeft);
    return box;
}

QWidget* GeneralSettingsPage::buildStartup() {
    QGroupBox* box = section(QStringLiteral("Startup"), this);
    QVBoxLayout* column = columnOf(box);

    m_launchAtLogin = new QCheckBox(QStringLiteral("Launch Quadrel at login"), box);
    m_launchAtLogin->setObjectName(QStringLiteral("launch-at-login"));
    connect(m_launchAtLogin, &QCheckBox::toggled, this, [this](bool on) {
        m_model.launchAtLogin().setEnabled(on);
        updateStartup(); // the system may not have done what was asked
    });
    column->addWidget(m_launchAtLogin);

    m_loginStatus = new QLabel(box);
    m_loginStatus->setObjectName(QStringLiteral("launch-at-login-status"));
    makeSecondary(m_loginStatus);
    column->addLayout(labelledRow(QStringLiteral("Status"), m_loginStatus, box));

    m_approval = new QWidget(box);
    auto* approval = new QVBoxLayout(m_approval);
    approval->setContentsMargins(0, 0, 0, 0);
    approval->setSpacing(8);
    auto* approvalNote = new QLabel(
        QStringLiteral("Your desktop needs your approval before Quadrel can open at login."),
        m_approval);
    applyFont(approvalNote, TextStyle::detail);
    makeSecondary(approvalNote);
    approvalNote->setWordWrap(true);
    auto* open = new QPushButton(QStringLiteral("Open Autostart Folder"), m_approval);
    open->setObjectName(QStringLiteral("open-login-items"));
    connect(open, &QPushButton::clicked, this,
            [this] { m_model.launchAtLogin().openLoginItemsSettings(); });
    approval->addWidget(approvalNote);
    approval->addWidget(open, 0, Qt::AlignLeft);
    column->addWidget(m_approval);

    m_loginError = new QLabel(box);
    m_loginError->setObjectName(QStringLiteral("launch-at-login-error"));
    applyFont(m_loginError, TextStyle::detail);
    setTextColor(m_loginError, errorRed(palette()));
    m_loginError->setWordWrap(true);
    m_loginError->setTextFormat(Qt::PlainText);
    column->addWidget(m_loginError);
    return box;
}

QWidget* GeneralSettingsPage::buildWindowControl() {
    QGroupBox* box = section(QStringLiteral("Window Control"), this);
    QVBoxLayout* column = columnOf(box);
    m_windowControl = new QLabel(box);
    m_windowControl->setObjectName(QStringLiteral("window-control-status"));
    column->addLayout(labelledRow(QStringLiteral("Window control"), m_windowControl, box));
    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("Open Help"), box);
    help->setObjectName(QStringLiteral("open-help"));
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_openHelp)
            m_openHelp();
    });
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), box);
    refresh->setObjectName(QStringLiteral("refresh-permission"));
    connect(refresh, &QPushButton::clicked, this, [this] { m_model.refreshWindows(); });
    buttons->addWidget(help);
    buttons->addWidget(refresh);
    buttons->addStretch();
    column->addLayout(buttons);
    return box;
}

void GeneralSettingsPage::updateArrangement() {
    const QSignalBlocker layoutBlocker(m_layout);
    const QSignalBlocker ratioBlocker(m_ratio);
    const QSignalBlocker gapBlocker(m_gap);
    m_layout->setCurrentIndex(m_layout->findData(static_cast<int>(m_model.selectedLayout())));
    m_ratio->setCurrentIndex(m_ratio->findData(static_cast<int>(m_model.selectedRatio())));
    m_ratio->setEnabled(m_model.selectedLayout() != SplitLayout::threeColumns);
    const double gap = m_model.gap();
    if (std::isfinite(gap))
        m_gap->setValue(static_cast<int>(std::clamp(std::trunc(gap), 0.0, 32.0)));
    m_gapValue->setText(gapText(gap, m_model.edgeToEdgeWindows()));
    m_gapRow->setEnabled(!m_model.edgeToEdgeWindows());
}

void GeneralSettingsPage::updateStartup() {
    const LaunchAtLoginController& login = m_model.launchAtLogin();
    {
        const QSignalBlocker blocker(m_launchAtLogin);
        m_launchAtLogin->setChecked(login.isOn());
    }
    m_loginStatus->setText(login.statusText());
    m_approval->setVisible(login.status() == LoginItemStatus::requiresApproval);
    m_loginError->setVisible(login.errorMessage().has_value());
    m_loginError->setText(login.errorMessage().value_or(QString()));
}

void GeneralSettingsPage::updateWindowControl() {
    const bool granted = m_model.permissionGranted();
    m_windowControl->setText(granted ? QStringLiteral("Allowed") : QStringLiteral("Not allowed"));
    if (granted) {
        m_windowControl->setForegroundRole(QPalette::WindowText);
        setTextColor(m_windowControl, successGreen(palette()));
    } else {
        m_windowControl->setPalette(palette());
        makeSecondary(m_windowControl);
    }
}

void GeneralSettingsPage::confirmReset() {
    if (m_confirmation)
        return m_confirmation->raise();
    m_confirmation = new QMessageBox(this);
    m_confirmation->setObjectName(QStringLiteral("reset-suggestions-confirmation"));
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_confirmation, &QDialog::finished, this, [this] { m_confirmation.clear(); });
    m_confirmation->setIcon(QMessageBox::Warning);
    m_confirmation->setWindowTitle(QStringLiteral("Reset learned suggestions?"));
    m_confirmation->setText(QStringLiteral("Reset learned suggestions?"));
    m_confirmation->setInformativeText(QStringLiteral(
        "Quadrel will forget frequently used combinations. Saved splits are not removed."));
    QPushButton* reset = m_confirmation->addButton(QStringLiteral("Reset Learned Suggestions"),
                                                   QMessageBox::DestructiveRole);
    reset->setObjectName(QStringLiteral("confirm-reset-learned-suggestions"));
    QPushButton* cancel = m_confirmation->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel-reset-learned-suggestions"));
    m_confirmation->setDefaultButton(cancel);
    connect(reset, &QPushButton::clicked, this, [this] { m_model.resetLearnedSuggestions(); });
    m_confirmation->open();
}

} // namespace quadrel::ui
