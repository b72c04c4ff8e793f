/*
 * Turns a choice of windows into an arrangement and takes it back on undo. Splits and full screen
 * fill an ArrangementRequest, which startArrangement() hands to a coroutine that shows the needed
 * applications, places the windows, adjusts what is hidden and reports the outcome. Quick split
 * and saved splits first refresh the window list, write their choice into the model's selection
 * and then take the path of a manual split. m_isPreparing covers that refresh, m_isArranging the
 * placing or undoing. The model may be destroyed while a coroutine is suspended, so a QPointer is
 * checked before members are touched again.
 */
#include "model/AppModel.h"

#include "persistence/RecipeJson.h"
#include "window_control/ApplicationVisibilityControlling.h"
#include "window_control/WindowControl.h"

#include <algorithm>
#include <utility>

namespace quadrel {

namespace {

// The result points into the list passed in, so it must not be kept once that list changes. An id
// that is not listed gives null.
const WindowDescriptor* findWindow(const QList<WindowDescriptor>& windows, const QUuid& id) {
    for (const WindowDescriptor& window : windows) {
        if (window.id == id)
            return &window;
    }
    return nullptr;
}

} // namespace

void AppModel::splitSelectedWindows(Source source) {
    if (!canSplitSelection())
        return refuseToStart(tr("Choose exactly %1 windows.")
                                 .arg(requiredWindowCount(m_values.selectedLayout)),
                             source);
    // The request copies the selection, layout, ratio and window list, so changes made in the
    // model while the coroutine is suspended do not alter them for a split under way.
    ArrangementRequest request;
    request.windowIDs = m_selectedWindowIDs;
    request.layout = m_values.selectedLayout;
    request.ratio = m_values.selectedRatio;
    request.gap = arrangementGap();
    request.windows = m_windows;
    // Stays empty when a window has no application id; the split still runs, but is then neither
    // remembered for repeating nor recorded in the history.
    request.recipe = makeRecipe(QStringLiteral("Last Split"), request.windowIDs);
    for (const QUuid& id : request.windowIDs) {
        if (const WindowDescriptor* window = findWindow(m_windows, id))
            request.processIdentifiers.insert(window->processIdentifier);
    }
    request.source = source;
    startArrangement(std::move(request));
}

void AppModel::fillScreen() {
    if (!canFillScreen() || m_selectedWindowIDs.isEmpty())
        return refuseToStart(tr("Choose exactly one window."), Source::manual);
    ArrangementRequest request;
    request.windowIDs = {m_selectedWindowIDs.first()};
    request.gap = arrangementGap();
    request.windows = m_windows;
    if (const WindowDescriptor* window = findWindow(m_windows, request.windowIDs.first()))
        request.processIdentifiers.insert(window->processIdentifier);
    // Steers runArrangement() to arrangeFullScreen() and makes willBeAttempted() ask without a
    // layout. The recipe stays unset, so full screen does not become the last arrangement.
    request.fullScreen = true;
    startArrangement(std::move(request));
}

void AppModel::startArrangement(ArrangementRequest request) {
    setIsArranging(true);
    runArrangement(std::move(request));
}

// The request is taken by value so that it lives in the coroutine's frame; a reference to the
// caller's object would dangle after the first suspension.
QCoro::Task<> AppModel::runArrangement(ArrangementRequest request) {
    QPointer<AppModel> self(this);
    WindowControl& client = m_services.windowControl;
    ApplicationVisibilityControlling& visibility = m_services.applicationVisibilityController;

    // A request window control is bound to refuse must not start a new
    // visibility record: that would forget what the previous split hid, while
    // its saved frames stay, and Undo could no longer show those applications.
    const bool underWay = willBeAttempted(request);
    // One co_await per statement: g++ 12 miscompiles co_await inside a conditional expression.
    VisibilityChange shown;
    if (underWay)
        shown = co_await visibility.showApplications(request.processIdentifiers);
    if (!self)
        co_return;
    const QStringList shownMessages = shown.failures;
    ArrangementReport report;
    if (request.fullScreen) {
        report = co_await client.arrangeFullScreen(
            request.windowIDs.first(), m_values.bringArrangedWindowsForward, request.gap);
    } else {
        report = co_await client.arrangeWindows(request.windowIDs, request.layout, request.ratio,
                                                m_values.bringArrangedWindowsForward, request.gap);
    }
    if (!self)
        co_return;

    // Partly placed counts as failed: with two windows, one moved and one not, arrangedCount is 1
    // but failures is not empty, so the applications shown for the split are hidden again and the
    // recipe is not remembered.
    const bool succeeded = report.failures.isEmpty() && report.arrangedCount >= 1;
    // After a failure, what was shown for the arrangement is hidden again and
    // nothing else is hidden.
    VisibilityChange visibilityChange;
    if (succeeded)
        visibilityChange = co_await visibility.hideOtherApplications(
            request.processIdentifiers, request.windows, m_values.hideOtherApplicationsAfterSplit);
    else if (underWay)
        visibilityChange = co_await visibility.abandonShownApplications();
    if (!self)
        co_return;
    const QStringList visibilityMessages = visibilityChange.failures;

    setIsArranging(false);
    updateCanUndo();
    reportOutcome(report, report.warnings + shownMessages + visibilityMessages,
                  ArrangementKind::arrangement);
    if (succeeded && !request.fullScreen && request.recipe) {
        rememberLastArrangement(*request.recipe);
        recordArrangement(*request.recipe, request.source);
    }
    using Result = ArrangementOutcome::Result;
    // Comes after reportOutcome(), because the reason of a failure is read from the status message
    // set there.
    emit finished({succeeded ? Result::arranged : Result::failed, request.source,
                   succeeded ? QString() : m_statusMessage.value_or(QString())});
}

void AppModel::refuseToStart(const QString& reason, Source source) {
    setStatus(reason, true);
    emit finished({ArrangementOutcome::Result::notStarted, source, reason});
}

// Foretells whether window control will take the request: it must be available, every id must
// still be in the current list, and refusalOf() must come back empty. runArrangement() needs the
// answer before it shows any application.
bool AppModel::willBeAttempted(const ArrangementRequest& request) const {
    if (!m_services.windowControl.isAvailable())
        return false;
    if (!std::all_of(request.windowIDs.begin(), request.windowIDs.end(),
                     [&](const QUuid& id) { return findWindow(m_windows, id) != nullptr; }))
        return false;
    // What only window control can tell: whether there is a display to take the layout.
    const std::optional<SplitLayout> layout =
        request.fullScreen ? std::nullopt : std::optional(request.layout);
    return !m_services.windowControl.refusalOf(request.windowIDs, layout, request.ratio,
                                               request.gap);
}

void AppModel::reportOutcome(const ArrangementReport& report, const QStringList& followUps,
                             ArrangementKind kind) {
    const ArrangementSummary summary =
        ArrangementSummary::of(report.arrangedCount, report.failures, followUps, kind);
    setStatus(summary.statusText, summary.isError);
    ArrangementSummary::log(report.arrangedCount, report.failures, followUps);
}

// Slots keep the order of the ids, and windowsMatching() returns windows in slot order, so each
// application gets its place back. An id no longer listed is skipped and caught by the count
// below: two columns with one window gone give 1 slot instead of 2, so there is no recipe.
std::optional<SplitRecipe> AppModel::makeRecipe(const QString& name,
                                                const QList<QUuid>& windowIDs) const {
    QList<SplitRecipe::Slot> recipeSlots;
    for (const QUuid& id : windowIDs) {
        const WindowDescriptor* window = findWindow(m_windows, id);
        if (!window)
            continue;
        if (!window->applicationId)
            return std::nullopt;
        recipeSlots.append({*window->applicationId, window->applicationName});
    }
    if (recipeSlots.size() != requiredWindowCount(m_values.selectedLayout))
        return std::nullopt;
    SplitRecipe recipe;
    recipe.id = QUuid::createUuid();
    recipe.name = name;
    recipe.layout = m_values.selectedLayout;
    recipe.ratio = m_values.selectedRatio;
    recipe.slotList = std::move(recipeSlots);
    recipe.spacing = fallbackSpacing();
    return recipe;
}

void AppModel::rememberLastArrangement(const SplitRecipe& recipe) {
    setLastArrangement(recipe);
    m_settings.writeLastArrangement(encodeRecipe(recipe));
}

// Gives each slot the first listed window of its application that no earlier slot took, so a
// recipe naming one application twice needs two of its windows. If any slot stays unfilled the
// whole result is empty, which the caller detects by comparing sizes.
QList<QUuid> AppModel::windowsMatching(const SplitRecipe& recipe) const {
    QList<QUuid> taken;
    for (const SplitRecipe::Slot& slot : recipe.slotList) {
        const auto window =
            std::find_if(m_windows.begin(), m_windows.end(), [&](const WindowDescriptor& w) {
                return w.applicationId == slot.applicationId && !taken.contains(w.id);
            });
        if (window == m_windows.end())
            return {};
        taken.append(window->id);
    }
    return taken;
}

void AppModel::quickSplit() {
    if (m_isPreparing || m_isArranging)
        return;
    // Stays set until splitSelectedWindows() has returned, by which time a started split has
    // raised m_isArranging; a second action finds no gap between the two flags.
    setIsPreparing(true);
    runQuickSplit();
}

QCoro::Task<> AppModel::runQuickSplit() {
    QPointer<AppModel> self(this);
    co_await refreshWindowsForAction();
    if (!self)
        co_return;
    const QList<QUuid> candidates = defaultWindowIDs(2);
    if (candidates.size() == 2) {
        setSelectedLayout(SplitLayout::twoColumns);
        setSelectedWindowIDs(candidates);
        splitSelectedWindows(Source::quickSplit);
    } else {
        refuseToStart(tr("Open two resizable application windows first."),
                      Source::quickSplit);
    }
    // The calls above may emit finished, and a handler may destroy the model, hence another check.
    if (self)
        setIsPreparing(false);
}

void AppModel::repeatLastSplit() {
    if (!m_lastArrangement)
        return refuseToStart(tr("There is no previous split to repeat."),
                             Source::repeatLast);
    applyArrangement(*m_lastArrangement, Source::repeatLast);
}

void AppModel::applyArrangement(const SplitRecipe& recipe, Source source) {
    if (m_isPreparing || m_isArranging)
        return;
    setIsPreparing(true);
    runApplyArrangement(recipe, source);
}

// The recipe is copied: repeatLastSplit() passes m_lastArrangement, which
// rememberLastArrangement() replaces when the split succeeds.
QCoro::Task<> AppModel::runApplyArrangement(SplitRecipe recipe, Source source) {
    QPointer<AppModel> self(this);
    co_await refreshWindowsForAction();
    if (!self)
        co_return;
    const QList<QUuid> ids = windowsMatching(recipe);
    // Tested first, because without window control the refresh empties the window list; no slot
    // would match and the message would blame missing applications.
    if (!m_permissionGranted) {
        refuseToStart(tr("Window control is unavailable."), source);
    } else if (ids.size() == recipe.slotList.size()) {
        setSelectedLayout(recipe.layout);
        setSelectedRatio(recipe.ratio);
        if (recipe.spacing) {
            setEdgeToEdgeWindows(recipe.spacing->edgeToEdge);
            setGap(recipe.spacing->gap);
        }
        setSelectedWindowIDs(ids);
        splitSelectedWindows(source);
    } else {
        refuseToStart(tr("Open every application in “%1” first.").arg(recipe.name),
                      source);
    }
    if (self)
        setIsPreparing(false);
}

void AppModel::undoLastArrangement() {
    if (m_isArranging)
        return;
    // Shares the flag with arranging, so a quick split, a saved split or a second undo cannot
    // start meanwhile.
    setIsArranging(true);
    runUndo();
}

QCoro::Task<> AppModel::runUndo() {
    QPointer<AppModel> self(this);
    ApplicationVisibilityControlling& visibility = m_services.applicationVisibilityController;
    const ArrangementReport report = co_await m_services.windowControl.restoreLastArrangement();
    if (!self)
        co_return;
    // The applications go back whatever happened to the frames.
    const VisibilityChange visibilityChange = co_await visibility.restoreVisibility();
    if (!self)
        co_return;
    const QStringList visibilityMessages = visibilityChange.failures;
    setIsArranging(false);
    updateCanUndo();
    reportOutcome(report, report.warnings + visibilityMessages, ArrangementKind::undo);
}

} // namespace quadrel
