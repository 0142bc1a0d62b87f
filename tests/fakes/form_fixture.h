#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "fakes/fake_platform.h"

namespace tolvane::test {

// A started main window on fakes; tests click, type and tick through its controls.
class FormTest : public ::testing::Test {
protected:
    FakePlatform fakes;
    std::unique_ptr<Form1> form = std::make_unique<Form1>(fakes.platform);

    Form1& f() { return *form; }
    // Rebuilds the window, e.g. after the separator of the fakes was changed.
    void restart() {
        form.reset();
        form = std::make_unique<Form1>(fakes.platform);
    }
    std::vector<std::string> lines() const { return form->ListSequence.lines(); }
    void setPose(int position, double durationMs) {
        for (auto& s : form->CWSlide1) s.setValue(position);
        form->CWNumEditTimeStep.setValue(durationMs);
    }
    // Adds a step with every channel at one position.
    void addStep(int position, double durationMs) {
        setPose(position, durationMs);
        form->CommandAdd.click();
    }
};

}  // namespace tolvane::test
