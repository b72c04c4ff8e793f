#include "shell/OutcomePresenter.h"

#include "model/AppModel.h"
#include "shell/PickerPanelCoordinator.h"

namespace quadrel {

namespace {

using Source = ArrangementEvent::Source;

/// Started with the picker's own controls, not by a shortcut or a menu command.
bool startedInPicker(Source source) {
    return source == Source::manual || source == Source::savedRecipe ||
           source == Source::suggestion;
}

} // namespace

OutcomePresenter::OutcomePresenter(AppModel& model, PickerPanelCoordinator& panel,
                                   std::function<void()> closePopup,
                                   std::function<void()> showPicker, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_panel(panel)
    , m_closePopup(std::move(closePopup))
    , m_showPicker(std::move(showPicker)) {
    connect(&model, &AppModel::isArrangingChanged, this, &OutcomePresenter::arrangingChanged);
    connect(&model, &AppModel::finished, this, &OutcomePresenter::present);
}

void OutcomePresenter::arrangingChanged() {
    if (m_model.isArranging())
        m_startedInShowing = m_panel.isVisible() ? std::optional(m_panel.showings()) : std::nullopt;
}

void OutcomePresenter::present(const ArrangementOutcome& outcome) {
    switch (outcome.result) {
    case ArrangementOutcome::Result::arranged:
        if (m_closePopup)
            m_closePopup();
        // Bringing the windows forward takes the focus from the panel, which
        // hides it anyway; without that the panel steps aside all the same.
        if (startedInPicker(outcome.source) && m_panel.isVisible() &&
            m_startedInShowing == m_panel.showings())
            m_panel.hide();
        break;
    case ArrangementOutcome::Result::notStarted:
        if (!startedInPicker(outcome.source) && m_showPicker)
            m_showPicker();
        break;
    case ArrangementOutcome::Result::failed:
        break;
    }
}

} // namespace quadrel
