#pragma once

#include "model/AppModelServices.h"
#include "model/ArrangementOutcome.h"
#include "model/ArrangementSummary.h"
#include "model/ModelSettings.h"
#include "model/RefreshWaiter.h"
#include "persistence/ArrangementEvent.h"
#include "persistence/SplitRecipe.h"
#include "persistence/SplitSuggestion.h"
#include "persistence/SplitSuggestionRanker.h"
#include "split/ArrangementReport.h"
#include "split/SplitLayout.h"
#include "split/SplitRatio.h"
#include "window_control/WindowDescriptor.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace quadrel {

/// Everything the picker and the settings show, and every user action: refresh
/// and selection, split, full screen, quick split, repeat, undo, recipes and
/// the suggested split. Main thread only. Long operations return at once and
/// finish in main-thread coroutines that hold the model weakly.
///
/// Every field of state notifies through its own signal when its value
/// changes, the settings through `settingsChanged` (an equal value notifies
/// nobody, but the settings are still written back), and `stateChanged`
/// follows every change, for the derived flags.
class AppModel : public QObject {
    Q_OBJECT

    // For views and scripts that set a setting by its name.
    Q_PROPERTY(quadrel::SplitLayout selectedLayout READ selectedLayout WRITE setSelectedLayout
                   NOTIFY settingsChanged)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY settingsChanged)

public:
    using Source = ArrangementEvent::Source;

    /// Reads the settings (writing nothing); does not refresh, ask for access
    /// or compute a suggestion.
    explicit AppModel(AppModelServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // State.
    const QList<WindowDescriptor>& windows() const { return m_windows; }
    const QList<QUuid>& selectedWindowIDs() const { return m_selectedWindowIDs; }
    bool permissionGranted() const { return m_permissionGranted; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isArranging() const { return m_isArranging; }
    /// A quick split or recipe application is getting ready.
    bool isPreparing() const { return m_isPreparing; }
    bool canUndo() const { return m_canUndo; }
    const std::optional<QString>& statusMessage() const { return m_statusMessage; }
    bool statusIsError() const { return m_statusIsError; }
    const std::optional<SplitSuggestion>& suggestion() const { return m_suggestion; }
    const std::optional<SplitRecipe>& lastArrangement() const { return m_lastArrangement; }
    /// The saved recipes, in the order they were saved.
    const QList<SplitRecipe>& recipes() const;

    // Settings, stored by ModelSettings' table.
    SplitLayout selectedLayout() const { return m_values.selectedLayout; }
    SplitRatio selectedRatio() const { return m_values.selectedRatio; }
    double gap() const { return m_values.gap; }
    bool edgeToEdgeWindows() const { return m_values.edgeToEdgeWindows; }
    bool bringArrangedWindowsForward() const { return m_values.bringArrangedWindowsForward; }
    bool hideOtherApplicationsAfterSplit() const {
        return m_values.hideOtherApplicationsAfterSplit;
    }
    bool fullScreenForSingleWindow() const { return m_values.fullScreenForSingleWindow; }
    bool suggestionsEnabled() const { return m_values.suggestionsEnabled; }

    void setSelectedWindowIDs(QList<QUuid> ids);
    /// Stores the layout, then trims or fills the selection to its window count.
    void setSelectedLayout(SplitLayout layout);
    void setSelectedRatio(SplitRatio ratio);
    /// Limits the gap to 0…32 before storing it; a gap that is not a number becomes 8.
    void setGap(double gap);
    void setEdgeToEdgeWindows(bool on);
    void setBringArrangedWindowsForward(bool on);
    void setHideOtherApplicationsAfterSplit(bool on);
    void setFullScreenForSingleWindow(bool on);
    /// Stores the flag and recomputes the suggestion (none while off).
    void setSuggestionsEnabled(bool on);

    // Derived flags.
    bool canSplitSelection() const;
    bool canFillScreen() const;
    bool canPerformSplit() const;
    bool canRepeatLastSplit() const;
    bool canApplySuggestion() const;
    /// The listed windows of the suggestion, in its order.
    QList<WindowDescriptor> suggestionWindows() const;
    QString applicationDisplayName() const { return m_applicationDisplayName; }
    /// Why windows can never be controlled on this desktop; empty when they
    /// can, or when no window manager answered.
    QString unavailableReason() const;
    /// Re-reads whether windows can be controlled, without asking or refreshing.
    void recheckPermission();
    /// Puts a sentence of the application's own (one no operation of the
    /// model produced, such as a help page that cannot be opened) in the status line.
    void announce(const QString& message, bool isError);

    // Refresh and selection.
    /// Asks for a refresh; requests during a pass are coalesced into one more pass.
    void refreshWindows();
    /// Asks for a refresh and finishes once the refresh loop has ended.
    QCoro::Task<> refreshWindowsForAction();
    void toggleSelection(const QUuid& id);
    /// Asks window control to look again whether it is available: refreshes
    /// when it is, else says that it is still unavailable.
    void checkWindowControlAgain();
    /// The desktop said that window control came or went: refreshes, and says
    /// so when it came.
    void windowControlAvailabilityChanged();
    /// Drops ids not listed, trims to the layout's count, and fills up when asked.
    void normalizeSelection(bool fillMissing);
    /// Up to `count` listed windows, one per application first, in list order.
    QList<QUuid> defaultWindowIDs(int count) const;

    // Arranging.
    // Each arranging action ends in one `finished` report.
    void splitSelectedWindows(Source source = Source::manual);
    void fillScreen();
    void quickSplit();
    void repeatLastSplit();
    void applyArrangement(const SplitRecipe& recipe, Source source);
    /// The windows that would fill the recipe's slots, or none when one is missing.
    QList<QUuid> windowsMatching(const SplitRecipe& recipe) const;
    /// The chosen windows as a recipe, when they fill the layout and all have
    /// an application identifier.
    std::optional<SplitRecipe> makeRecipe(const QString& name, const QList<QUuid>& windowIDs) const;
    void undoLastArrangement();

    // Recipes and suggestions.
    void saveRecipe(const QString& name);
    void deleteRecipe(const QUuid& id);
    void updateSuggestion();
    void applySuggestion();
    void suppressSuggestion();
    void resetLearnedSuggestions();

signals:
    void windowsChanged();
    void selectedWindowIDsChanged();
    void permissionGrantedChanged();
    void isRefreshingChanged();
    void isArrangingChanged();
    void isPreparingChanged();
    void canUndoChanged();
    void statusMessageChanged();
    void statusIsErrorChanged();
    void suggestionChanged();
    void lastArrangementChanged();
    /// The saved recipes changed (here, or in the file by another Quadrel).
    void recipesChanged();
    /// A setting changed.
    void settingsChanged();
    /// After any change above.
    void stateChanged();
    /// An arranging action is over: what became of it. Its status sentence is
    /// set before.
    void finished(const quadrel::ArrangementOutcome& outcome);

private:
    /// What an arrangement captured when it was accepted.
    struct ArrangementRequest {
        QList<QUuid> windowIDs;
        SplitLayout layout = SplitLayout::twoColumns;
        SplitRatio ratio = SplitRatio::equal;
        double gap = 0;
        QList<WindowDescriptor> windows;
        std::optional<SplitRecipe> recipe;
        QSet<std::int32_t> processIdentifiers;
        bool fullScreen = false;
        Source source = Source::manual;
    };

    template <typename T>
    bool assign(T& field, T value, void (AppModel::*changed)());
    /// Limits the value by the setting's rule, stores it and notifies when it changed.
    template <typename T>
    void assignSetting(T SettingValues::*field, T value);

    void setWindows(QList<WindowDescriptor> windows);
    void setPermissionGranted(bool granted);
    void setIsRefreshing(bool refreshing);
    void setIsArranging(bool arranging);
    void setIsPreparing(bool preparing);
    void setCanUndo(bool canUndo);
    void setStatus(const QString& message, bool isError);
    void clearStatus();
    void setSuggestion(std::optional<SplitSuggestion> suggestion);
    void setLastArrangement(std::optional<SplitRecipe> recipe);
    void updateCanUndo();
    /// The spacing recipes and suggestions fall back on: the current settings, gap limited.
    ArrangementSpacing fallbackSpacing() const;
    /// The gap an arrangement uses now: 0 edge to edge, else the setting.
    double arrangementGap() const;

    QCoro::Task<> runRefreshLoop();
    QCoro::Task<> performRefresh();
    QCoro::Task<> runArrangement(ArrangementRequest request);
    QCoro::Task<> runUndo();
    QCoro::Task<> runQuickSplit();
    QCoro::Task<> runApplyArrangement(SplitRecipe recipe, Source source);
    void startArrangement(ArrangementRequest request);
    /// Window control will try the request: it is available and every chosen
    /// window is still listed.
    bool willBeAttempted(const ArrangementRequest& request) const;
    void reportOutcome(const ArrangementReport& report, const QStringList& followUps,
                       ArrangementKind kind);
    /// Says in the status line why an arranging action cannot start, and reports it.
    void refuseToStart(const QString& reason, Source source);
    void rememberLastArrangement(const SplitRecipe& recipe);
    void recordArrangement(const SplitRecipe& recipe, Source source);

    AppModelServices m_services;
    ModelSettings m_settings;
    SplitSuggestionRanker m_suggestionRanker;
    QString m_applicationDisplayName;

    std::optional<SplitRecipe> m_lastArrangement;
    bool m_refreshLoopRunning = false;
    bool m_refreshRequested = false;
    /// The user changed the selection while the running refresh reads.
    bool m_chosenWhileRefreshing = false;
    std::vector<RefreshWaiter> m_refreshWaiters;
    bool m_isPreparing = false;

    QList<WindowDescriptor> m_windows;
    QList<QUuid> m_selectedWindowIDs;
    bool m_permissionGranted = false;
    /// The next refresh that finds window control says that it is available.
    bool m_announceAvailability = false;
    bool m_isRefreshing = false;
    bool m_isArranging = false;
    bool m_canUndo = false;
    std::optional<QString> m_statusMessage;
    bool m_statusIsError = false;
    std::optional<SplitSuggestion> m_suggestion;
    SettingValues m_values;
};

} // namespace quadrel
