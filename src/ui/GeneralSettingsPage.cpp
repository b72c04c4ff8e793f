/*
 * Builds a scrolling page of form sections and keeps its controls in step with the model and the
 * launch-at-login controller. A user's change is written straight to the model or controller,
 * whose change signals then make the controls read the values back, so what is shown is what was
 * really stored. Simple check boxes and choices carry their own refresh; controls that depend on
 * several values are refreshed by the three update methods. Each refresh that sets a control's
 * value blocks that control's signals, or it would be taken for a user's change and written back.
 */
#include "ui/GeneralSettingsPage.h"

#include "model/AppModel.h"
#include "model/LaunchAtLoginController.h"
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

/// A titled section whose rows are a form: a label beside its control, or a
/// control (a check box, a note) across the whole width.
QFormLayout* section(const QString& title, QWidget* parent, QGroupBox** box) {
    *box = new QGroupBox(title, parent);
    auto* form = new QFormLayout(*box);
    // Lets sliders and combo boxes take the full width left beside the labels.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setVerticalSpacing(6);
    return form;
}

} // namespace

QString gapText(double gap, bool edgeToEdge) {
    // Comes before the number is looked at, so edge to edge reads "None" even when the stored gap
    // is not finite.
    if (edgeToEdge)
        return GeneralSettingsPage::tr("None");
    // NaN and infinity have no integer value to convert to, so they are shown as a dash.
    if (!std::isfinite(gap))
        return QStringLiteral("–");
    //: A window gap in whole pixels.
    return GeneralSettingsPage::tr("%1 px").arg(static_cast<long long>(std::trunc(gap)));
}

// The model and the controller are held by reference and must outlive the page; the help callback
// is the page's own and may be empty.
GeneralSettingsPage::GeneralSettingsPage(AppModel& model, LaunchAtLoginController& launchAtLogin,
                                         std::function<void()> openHelp, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_launchAtLogin(launchAtLogin)
    , m_openHelp(std::move(openHelp)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the view and the notes wrap, so only vertical scrolling is
    // offered.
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
    // Takes up spare height, so the sections stay together at the top.
    sections->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // Controls made by check() and choice() follow settingsChanged by themselves; this connection
    // is for the ratio and gap rows, whose state depends on other settings.
    connect(&m_model, &AppModel::settingsChanged, this, &GeneralSettingsPage::updateArrangement);
    // The reason changes with the status that tells it.
    for (auto signal : {&AppModel::permissionGrantedChanged, &AppModel::statusMessageChanged})
        connect(&m_model, signal, this, &GeneralSettingsPage::updateWindowControl);
    for (auto signal :
         {&LaunchAtLoginController::statusChanged, &LaunchAtLoginController::errorMessageChanged,
          &LaunchAtLoginController::statusTextChanged})
        connect(&m_launchAtLogin, signal, this, &GeneralSettingsPage::updateStartup);
    // The first fill has to wait until the sections are built, because these methods use the
    // widgets the builders stored in members.
    updateArrangement();
    updateStartup();
    updateWindowControl();
}

// Binds a check box to a getter and setter pair of the model. The same lambda fills the box now
// and after each settingsChanged, so a change made elsewhere shows up here too.
QCheckBox* GeneralSettingsPage::check(const QString& text, const char* name,
                                      bool (AppModel::*read)() const,
                                      void (AppModel::*write)(bool)) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    const auto show = [this, box, read] {
        // Without the blocker, setChecked() would emit toggled and call the setter in the middle
        // of a refresh.
        const QSignalBlocker blocker(box);
        box->setChecked((m_model.*read)());
    };
    show();
    connect(box, &QCheckBox::toggled, this, [this, write](bool on) { (m_model.*write)(on); });
    // With the box as context, the connection ends with the box, so the captured pointer is not
    // used after its deletion.
    connect(&m_model, &AppModel::settingsChanged, box, show);
    return box;
}

// Binds a combo box to a setting of type T. Each item carries its option's integer value as data,
// so the order of the items is free to differ from the values of T.
template <typename T, typename Options>
QComboBox* GeneralSettingsPage::choice(const char* name, const Options& options,
                                       QString (*label)(T), T (AppModel::*read)() const,
                                       void (AppModel::*write)(T)) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    for (const T option : options)
        box->addItem(label(option), static_cast<int>(option));
    const auto show = [this, box, read] {
        const QSignalBlocker blocker(box);
        // findData() gives -1 for a value that is not among the options, which leaves the box with
        // nothing selected.
        box->setCurrentIndex(box->findData(static_cast<int>((m_model.*read)())));
    };
    show();
    // The signal activated comes only from a user's choice, not from setCurrentIndex(), so
    // refreshing the box does not write to the model.
    connect(box, &QComboBox::activated, this, [this, box, write](int index) {
        (m_model.*write)(static_cast<T>(box->itemData(index).toInt()));
    });
    connect(&m_model, &AppModel::settingsChanged, box, show);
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

QWidget* GeneralSettingsPage::gapSlider() {
    m_gapRow = new QWidget(this);
    m_gapRow->setObjectName(QStringLiteral("window-gap-row"));
    auto* row = new QHBoxLayout(m_gapRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_gap = new QSlider(Qt::Horizontal, m_gapRow);
    m_gap->setObjectName(QStringLiteral("window-gap"));
    m_gap->setAccessibleName(tr("Window gap"));
    m_gap->setRange(0, 32);
    m_gap->setSingleStep(1);
    m_gap->setPageStep(4);
    // Fires for each value passed while dragging, so the model follows the handle and not just its
    // final place.
    connect(m_gap, &QSlider::valueChanged, this, [this](int value) { m_model.setGap(value); });
    m_gapValue = new QLabel(m_gapRow);
    m_gapValue->setObjectName(QStringLiteral("window-gap-value"));
    // Reserves room for "32 px", the slider's largest value, so the slider does not change length
    // when the number goes from one digit to two.
    m_gapValue->setMinimumWidth(m_gapValue->fontMetrics().horizontalAdvance(gapText(32, false)));
    m_gapValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    makeSecondary(m_gapValue);
    row->addWidget(m_gap, 1);
    row->addWidget(m_gapValue);
    return m_gapRow;
}

QWidget* GeneralSettingsPage::buildArrangement() {
    QGroupBox* box = nullptr;
    // The form is kept in a member because updateArrangement() needs it to find the label beside
    // the gap row.
    QFormLayout* form = m_arrangement = section(tr("Arrangement"), this, &box);
    form->addRow(tr("Default layout"),
                 choice("default-layout", allSplitLayouts, &layoutTitle, &AppModel::selectedLayout,
                        &AppModel::setSelectedLayout));
    m_ratio = choice("default-ratio", allSplitRatios, &ratioLabel, &AppModel::selectedRatio,
                     &AppModel::setSelectedRatio);
    form->addRow(tr("Default ratio"), m_ratio);
    form->addRow(check(tr("Fill screen edge to edge"), "edge-to-edge-windows",
                       &AppModel::edgeToEdgeWindows, &AppModel::setEdgeToEdgeWindows));
    form->addRow(note(tr("Removes space between windows and the usable screen edges.")));
    form->addRow(tr("Window gap"), gapSlider());
    form->addRow(check(tr("Bring split windows forward"), "bring-split-windows-forward",
                       &AppModel::bringArrangedWindowsForward,
                       &AppModel::setBringArrangedWindowsForward));
    form->addRow(note(tr("Raises the selected windows after every split. The first selected "
                         "window receives keyboard focus.")));
    form->addRow(check(tr("Full Screen button for a single window"), "full-screen-single-window",
                       &AppModel::fullScreenForSingleWindow,
                       &AppModel::setFullScreenForSingleWindow));
    form->addRow(note(tr("When exactly one window is selected, the Split button becomes Full "
                         "Screen and fills the screen with that window.")));
    return box;
}

QWidget* GeneralSettingsPage::buildFocus() {
    QGroupBox* box = nullptr;
    QFormLayout* form = section(tr("Focus"), this, &box);
    form->addRow(check(tr("Hide other apps after splitting"), "hide-other-apps-after-splitting",
                       &AppModel::hideOtherApplicationsAfterSplit,
                       &AppModel::setHideOtherApplicationsAfterSplit));
    form->addRow(note(tr("Keeps the selected applications visible and hides other visible apps. "
                         "Apps stay running; Undo restores only the apps hidden by Quadrel. This "
                         "applies across all workspaces.")));
    return box;
}

QWidget* GeneralSettingsPage::buildSuggestions() {
    QGroupBox* box = nullptr;
    QFormLayout* form = section(tr("Suggestions"), this, &box);
    form->addRow(check(tr("Suggest frequent splits"), "suggest-frequent-splits",
                       &AppModel::suggestionsEnabled, &AppModel::setSuggestionsEnabled));
    form->addRow(note(tr("Learns only from successful Quadrel actions. Application combinations "
                         "stay on this computer; window titles are never saved.")));
    auto* reset = new QPushButton(tr("Reset Learned Suggestions…"), box);
    reset->setObjectName(QStringLiteral("reset-learned-suggestions"));
    // The button only asks; nothing is forgotten until the dialog that confirmReset() opens is
    // answered.
    connect(reset, &QPushButton::clicked, this, &GeneralSettingsPage::confirmReset);
    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(reset);
    resetRow->addStretch();
    form->addRow(resetRow);
    return box;
}

QWidget* GeneralSettingsPage::buildStartup() {
    QGroupBox* box = nullptr;
    QFormLayout* form = section(tr("Startup"), this, &box);
    m_launchAtLoginBox = new QCheckBox(tr("Launch Quadrel at login"), box);
    m_launchAtLoginBox->setObjectName(QStringLiteral("launch-at-login"));
    // Reads the state back right after asking: if the controller is still off after a tick,
    // updateStartup() takes the tick away again and shows any error message.
    connect(m_launchAtLoginBox, &QCheckBox::toggled, this, [this](bool on) {
        m_launchAtLogin.setEnabled(on);
        updateStartup(); // the system may not have done what was asked
    });
    form->addRow(m_launchAtLoginBox);

    m_loginStatus = new QLabel(box);
    m_loginStatus->setObjectName(QStringLiteral("launch-at-login-status"));
    makeSecondary(m_loginStatus);
    form->addRow(tr("Status"), m_loginStatus);

    m_loginError = new QLabel(box);
    m_loginError->setObjectName(QStringLiteral("launch-at-login-error"));
    applyFont(m_loginError, TextStyle::detail);
    setTextColor(m_loginError, errorRed(palette()));
    m_loginError->setWordWrap(true);
    // Shows the message letter for letter, so that a character such as < is not read as markup.
    m_loginError->setTextFormat(Qt::PlainText);
    form->addRow(m_loginError);
    return box;
}

QWidget* GeneralSettingsPage::buildWindowControl() {
    QGroupBox* box = nullptr;
    QFormLayout* form = section(tr("Window Control"), this, &box);
    m_windowControl = new QLabel(box);
    m_windowControl->setObjectName(QStringLiteral("window-control-status"));
    form->addRow(tr("Window control"), m_windowControl);
    // Starts empty; updateWindowControl() fills it in or hides it.
    m_windowControlReason = note({});
    m_windowControlReason->setObjectName(QStringLiteral("window-control-reason"));
    m_windowControlReason->setTextFormat(Qt::PlainText);
    form->addRow(m_windowControlReason);
    auto* help = new QPushButton(tr("Open Help"), box);
    help->setObjectName(QStringLiteral("open-help"));
    connect(help, &QPushButton::clicked, this, [this] {
        // The callback defaults to an empty function, and calling one of those throws
        // std::bad_function_call.
        if (m_openHelp)
            m_openHelp();
    });
    auto* refresh = new QPushButton(tr("Refresh"), box);
    refresh->setObjectName(QStringLiteral("refresh-permission"));
    connect(refresh, &QPushButton::clicked, this, [this] { m_model.refreshWindows(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addWidget(refresh);
    buttons->addStretch();
    form->addRow(buttons);
    return box;
}

void GeneralSettingsPage::updateArrangement() {
    // Three columns are of equal width, so there is no ratio to choose.
    m_ratio->setEnabled(m_model.selectedLayout() != SplitLayout::threeColumns);
    const double gap = m_model.gap();
    // A gap that is not finite leaves the slider where it was, while the text beside it shows a
    // dash.
    if (std::isfinite(gap)) {
        // The slider may show less than what is stored: a gap of 40 puts it at 32 while the text
        // says "40 px". Unblocked, that move could write 32 back over the 40.
        const QSignalBlocker blocker(m_gap);
        m_gap->setValue(static_cast<int>(std::clamp(std::trunc(gap), 0.0, 32.0)));
    }
    m_gapValue->setText(gapText(gap, m_model.edgeToEdgeWindows()));
    const bool spaced = !m_model.edgeToEdgeWindows();
    m_gapRow->setEnabled(spaced);
    // The form's label is not a child of the row widget, so disabling the row does not grey it
    // out.
    if (QWidget* label = m_arrangement->labelForField(m_gapRow))
        label->setEnabled(spaced);
}

void GeneralSettingsPage::updateStartup() {
    {
        // Unblocked, setChecked() would send the shown state to the controller as a new request
        // and enter this method again. The braces end the blocking as soon as the box is set.
        const QSignalBlocker blocker(m_launchAtLoginBox);
        m_launchAtLoginBox->setChecked(m_launchAtLogin.isOn());
    }
    m_loginStatus->setText(m_launchAtLogin.statusText());
    m_loginError->setVisible(m_launchAtLogin.errorMessage().has_value());
    // With no error the text is emptied as well as hidden, so an old message does not linger in
    // the label.
    m_loginError->setText(m_launchAtLogin.errorMessage().value_or(QString()));
}

void GeneralSettingsPage::updateWindowControl() {
    const bool granted = m_model.permissionGranted();
    m_windowControl->setText(granted ? tr("Allowed") : tr("Not allowed"));
    const QString reason = granted ? QString() : m_model.unavailableReason();
    // Without a reason, which is always so once access is granted, the label is hidden.
    m_windowControlReason->setVisible(!reason.isEmpty());
    m_windowControlReason->setText(reason);
    if (granted) {
        // Gives the label its normal text role again, since it may still have the look of the
        // other branch.
        m_windowControl->setForegroundRole(QPalette::WindowText);
        setTextColor(m_windowControl, successGreen(palette()));
    } else {
        // Starts from the page's palette, so that colours set in the label's palette while access
        // was allowed do not carry over.
        m_windowControl->setPalette(palette());
        makeSecondary(m_windowControl);
    }
}

void GeneralSettingsPage::confirmReset() {
    // One confirmation at a time: asking again brings the open one to the front.
    if (m_confirmation)
        return m_confirmation->raise();
    m_confirmation = new QMessageBox(this);
    m_confirmation->setObjectName(QStringLiteral("reset-suggestions-confirmation"));
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    // Clears the pointer as soon as the dialog is finished, without waiting for its deletion, so
    // showingResetSuggestionsConfirmation() is false at once and the next click opens a new
    // dialog.
    connect(m_confirmation, &QDialog::finished, this, [this] { m_confirmation.clear(); });
    m_confirmation->setIcon(QMessageBox::Warning);
    m_confirmation->setWindowTitle(tr("Reset learned suggestions?"));
    m_confirmation->setText(tr("Reset learned suggestions?"));
    m_confirmation->setInformativeText(
        tr("Quadrel will forget frequently used combinations. Saved splits are not removed."));
    QPushButton* reset =
        m_confirmation->addButton(tr("Reset Learned Suggestions"), QMessageBox::DestructiveRole);
    reset->setObjectName(QStringLiteral("confirm-reset-learned-suggestions"));
    QPushButton* cancel = m_confirmation->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel-reset-learned-suggestions"));
    // Pressing Enter straight away cancels, so learned data is not lost by accident.
    m_confirmation->setDefaultButton(cancel);
    // Only this button resets; cancelling or closing the dialog just finishes it.
    connect(reset, &QPushButton::clicked, this, [this] { m_model.resetLearnedSuggestions(); });
    // open() returns at once and blocks only the parent window, so the rest of the program keeps
    // running while the question is up.
    m_confirmation->open();
}

} // namespace quadrel::ui
