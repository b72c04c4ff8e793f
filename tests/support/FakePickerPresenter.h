#pragma once

#include "model/PickerPresenting.h"

namespace quadrel::test {

/// Counts what the model asked of the picker panel.
class FakePickerPresenter : public PickerPresenting {
public:
    int showCalls = 0;
    int hideCalls = 0;
    AppModel* shownModel = nullptr;

    void show(AppModel& model) override {
        ++showCalls;
        shownModel = &model;
    }
    void hide() override { ++hideCalls; }
};

} // namespace quadrel::test
