/*
 * Holds the state behind the views and tells them when it changes. Setters hand a new value to
 * assign, which stores it and then emits the field's signal and stateChanged, or does nothing when
 * the value is equal; setWindows does the same with its own comparison. Settings pass through
 * assignSetting, which limits and writes them first. The can… flags are not stored but computed
 * from the fields on each call, so a view reads them again on stateChanged. Changes in the recipe
 * and history stores lead to updateSuggestion.
 */
#include "model/AppModel.h"

#include "persistence/ArrangementHistoryStoring.h"
#include "persistence/RecipeJson.h"
#include "persistence/RecipeStore.h"
#include "window_control/ApplicationVisibilityControlling.h"
#include "window_control/WindowControl.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace quadrel {

namespace {

QString displayNameFor(const QString& given) {
    if (!given.isEmpty())
        return given;
    // A GUI application carries a display name; the core does not depend on
    // the GUI module, so ask for it by property.
    if (const QCoreApplication* application = QCoreApplication::instance()) {
        const QVariant name = application->property("applicationDisplayName");
        // A property that was never set gives an invalid QVariant, which fails the type test and
        // leads to the fixed name below.
        if (name.typeId() == QMetaType::QString && !name.toString().isEmpty())
            return name.toString();
    }
    return QStringLiteral("Quadrel");
}

// Decides whether setWindows notifies, so a new title or a moved focus counts as a change. A field
// added to WindowDescriptor that views show must be compared here too, or its changes go
// unnoticed.
bool sameWindow(const WindowDescriptor& a, const WindowDescriptor& b) {
    return a.id == b.id && a.processIdentifier == b.processIdentifier &&
           a.applicationName == b.applicationName && a.applicationId == b.applicationId &&
           a.title == b.title && a.icon == b.icon && a.frame == b.frame &&
           a.isFocused == b.isFocused;
}

} // namespace

// The initialisers read m_services, not the parameter, which has been moved from by then. This
// relies on m_services being declared before m_settings and m_applicationDisplayName in the class.
AppModel::AppModel(AppModelServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_settings(m_services.defaults)
    , m_applicationDisplayName(displayNameFor(m_services.applicationDisplayName)) {
    // Set directly rather than through assign, since nobody can be connected during construction.
    m_values = m_settings.read();
    if (const std::optional<QByteArray> last = m_settings.readLastArrangement())
        m_lastArrangement = decodeRecipe(*last);
    // The stores also change when another Quadrel (on another display) writes
    // their files; the suggestion follows them.
    connect(&m_services.recipeStore, &RecipeStore::recipesChanged, this,
            &AppModel::updateSuggestion);
    // Connected after updateSuggestion: direct connections run in the order they were made, so the
    // suggestion is up to date when views hear of the new recipes.
    connect(&m_services.recipeStore, &RecipeStore::recipesChanged, this, &AppModel::recipesChanged);
    connect(&m_services.historyStore, &ArrangementHistoryStoring::eventsChanged, this,
            &AppModel::updateSuggestion);
    connect(&m_services.historyStore, &ArrangementHistoryStoring::suppressedSignaturesChanged, this,
            &AppModel::updateSuggestion);
}

const QList<SplitRecipe>& AppModel::recipes() const {
    return m_services.recipeStore.recipes();
}

AppModel::~AppModel() {
    // Callers still waiting for a refresh go on once the model is gone; they
    // find their weak reference empty and stop.
    if (!m_refreshWaiters.empty() && QCoreApplication::instance()) {
        // The waiters are copied into the callback and run from the event loop, after this
        // destructor has returned, so no caller resumes in the middle of destruction. The
        // application is the context object because the model would cancel the call by going away.
        QTimer::singleShot(0, QCoreApplication::instance(), [waiters = m_refreshWaiters] {
            for (const RefreshWaiter& waiter : waiters)
                waiter.finish();
        });
    }
}

// The value is stored before any signal goes out, so slots already read the new one. The field's
// own signal comes first, stateChanged second; the result tells whether anything changed.
template <typename T>
bool AppModel::assign(T& field, T value, void (AppModel::*changed)()) {
    if (field == value)
        return false;
    field = std::move(value);
    emit(this->*changed)();
    emit stateChanged();
    return true;
}

template <typename T>
void AppModel::assignSetting(T SettingValues::*field, T value) {
    // Every assignment writes its key, also when the value is unchanged.
    value = ModelSettings::limited(field, value);
    // Stores the limited value, the same one that is kept in memory: a gap of 40 is written and
    // held as 32. Setting 40 again writes 32 once more but notifies nobody.
    m_settings.write(field, value);
    assign(m_values.*field, value, &AppModel::settingsChanged);
}

// Keeps the first of equal ids and the order: a, b, a becomes a, b. The flags compare the size of
// this list with a window count, so a duplicate would pass for a second window.
void AppModel::setSelectedWindowIDs(QList<QUuid> ids) {
    QList<QUuid> distinct;
    for (const QUuid& id : ids) {
        if (!distinct.contains(id))
            distinct.append(id);
    }
    assign(m_selectedWindowIDs, std::move(distinct), &AppModel::selectedWindowIDsChanged);
}

// The layout must be stored first, because normalizeSelection trims and fills to its window count.
// Slots of settingsChanged therefore run while the selection may still have the old count.
void AppModel::setSelectedLayout(SplitLayout layout) {
    assignSetting(&SettingValues::selectedLayout, layout);
    normalizeSelection(true);
}

void AppModel::setSelectedRatio(SplitRatio ratio) {
    assignSetting(&SettingValues::selectedRatio, ratio);
}

void AppModel::setGap(double gap) {
    assignSetting(&SettingValues::gap, gap);
}

void AppModel::setEdgeToEdgeWindows(bool on) {
    assignSetting(&SettingValues::edgeToEdgeWindows, on);
}

void AppModel::setBringArrangedWindowsForward(bool on) {
    assignSetting(&SettingValues::bringArrangedWindowsForward, on);
}

void AppModel::setHideOtherApplicationsAfterSplit(bool on) {
    assignSetting(&SettingValues::hideOtherApplicationsAfterSplit, on);
}

void AppModel::setFullScreenForSingleWindow(bool on) {
    assignSetting(&SettingValues::fullScreenForSingleWindow, on);
}

void AppModel::setSuggestionsEnabled(bool on) {
    assignSetting(&SettingValues::suggestionsEnabled, on);
    // Has to follow the write, since the suggestion depends on the flag; it runs even when the
    // flag was already set to this value.
    updateSuggestion();
}

// State that only the operations change.

void AppModel::setWindows(QList<WindowDescriptor> windows) {
    // With both end iterators std::equal also compares the lengths, so an added or removed window
    // counts as a change, as does a new order.
    const bool same =
        std::equal(m_windows.begin(), m_windows.end(), windows.begin(), windows.end(), sameWindow);
    if (same)
        return;
    m_windows = std::move(windows);
    emit windowsChanged();
    emit stateChanged();
}

void AppModel::recheckPermission() {
    setPermissionGranted(m_services.windowControl.isAvailable());
}

QString AppModel::unavailableReason() const {
    return m_services.windowControl.unavailableReason();
}

void AppModel::setPermissionGranted(bool granted) {
    assign(m_permissionGranted, granted, &AppModel::permissionGrantedChanged);
}

void AppModel::setIsRefreshing(bool refreshing) {
    assign(m_isRefreshing, refreshing, &AppModel::isRefreshingChanged);
}

void AppModel::setIsArranging(bool arranging) {
    assign(m_isArranging, arranging, &AppModel::isArrangingChanged);
}

void AppModel::setIsPreparing(bool preparing) {
    assign(m_isPreparing, preparing, &AppModel::isPreparingChanged);
}

void AppModel::setCanUndo(bool canUndo) {
    assign(m_canUndo, canUndo, &AppModel::canUndoChanged);
}

void AppModel::setStatus(const QString& message, bool isError) {
    // The explicit optional is needed: assign deduces one type from both field and value, and a
    // plain QString would not match.
    assign(m_statusMessage, std::optional<QString>(message), &AppModel::statusMessageChanged);
    assign(m_statusIsError, isError, &AppModel::statusIsErrorChanged);
}

void AppModel::announce(const QString& message, bool isError) {
    setStatus(message, isError);
}

void AppModel::clearStatus() {
    assign(m_statusMessage, std::optional<QString>(), &AppModel::statusMessageChanged);
    assign(m_statusIsError, false, &AppModel::statusIsErrorChanged);
}

void AppModel::setSuggestion(std::optional<SplitSuggestion> suggestion) {
    assign(m_suggestion, std::move(suggestion), &AppModel::suggestionChanged);
}

void AppModel::setLastArrangement(std::optional<SplitRecipe> recipe) {
    assign(m_lastArrangement, std::move(recipe), &AppModel::lastArrangementChanged);
}

void AppModel::updateCanUndo() {
    // Undo covers moved windows and hidden applications alike, so either one left to restore keeps
    // it possible.
    setCanUndo(m_services.windowControl.hasUndoRecords() ||
               m_services.applicationVisibilityController.hasChangesToRestore());
}

ArrangementSpacing AppModel::fallbackSpacing() const {
    return ArrangementSpacing::fromSettings(m_values.edgeToEdgeWindows, m_values.gap);
}

double AppModel::arrangementGap() const {
    // Edge to edge only overrides the gap; the stored one stays and applies again when the setting
    // is turned off.
    return m_values.edgeToEdgeWindows ? 0 : m_values.gap;
}

// Derived flags.

bool AppModel::canSplitSelection() const {
    // The count must match exactly: a window too many rules out the split as much as one too few.
    return m_permissionGranted && !m_isArranging && !m_isRefreshing &&
           m_selectedWindowIDs.size() == requiredWindowCount(m_values.selectedLayout);
}

bool AppModel::canFillScreen() const {
    return m_permissionGranted && !m_isArranging && !m_isRefreshing &&
           m_selectedWindowIDs.size() == 1;
}

bool AppModel::canPerformSplit() const {
    // One selected window is enough when the full-screen setting is on, even if the layout needs
    // more.
    return canSplitSelection() || (m_values.fullScreenForSingleWindow &&
                                   m_selectedWindowIDs.size() == 1 && canFillScreen());
}

bool AppModel::canRepeatLastSplit() const {
    return m_lastArrangement.has_value() && !m_isArranging && !m_isRefreshing;
}

bool AppModel::canApplySuggestion() const {
    return m_suggestion.has_value() && m_permissionGranted && !m_isArranging && !m_isRefreshing;
}

QList<WindowDescriptor> AppModel::suggestionWindows() const {
    QList<WindowDescriptor> result;
    if (!m_suggestion)
        return result;
    for (const QUuid& id : m_suggestion->windowIDs) {
        const auto window = std::find_if(m_windows.begin(), m_windows.end(),
                                         [&](const WindowDescriptor& w) { return w.id == id; });
        // A window that is no longer listed is left out, so the result can be shorter than the
        // suggestion's windowIDs.
        if (window != m_windows.end())
            result.append(*window);
    }
    return result;
}

} // namespace quadrel
