#pragma once

#include "model/PickerPresenting.h"

namespace quadrel::test {

/// Counts what the model asked of the picker panel; a show while hidden is a
/// new showing, as on the screen.
class FakePickerPresenter : public PickerPresenting {
public:
    int showCalls = 0;
    int hideCalls = 0;
    AppModel* shownModel = nullptr;
    bool visible = false;
    std::uint64_t showingCount = 0;

    void show(AppModel& model) override {
        ++showCalls;
        shownModel = &model;
        if (!visible)
            ++showingCount;
        visible = true;
    }
    void hide() override {
        ++hideCalls;
        visible = false;
    }
    std::uint64_t showings() const override { return showingCount; }
};

} // namespace quadrel::test
