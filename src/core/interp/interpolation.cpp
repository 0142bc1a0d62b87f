#include "interp/interpolation.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "editor/editor_controls.h"
#include "model/constants.h"
#include "model/numbers.h"
#include "model/step_line.h"
#include "model/user_texts.h"

namespace tolvane {

namespace {
// Durations are shared out in multiples of this many ms.
constexpr double kTimeGrid = kDurationUnitMs;
}  // namespace

Interpolation::Outcome Interpolation::interpolate(double parts, int option, Easing easing) {
    const double rounded = roundHalfEven(parts - 1);
    // A number below 1 cannot come from the box; it adds nothing, like 1.
    if (!(rounded >= 1)) return Outcome::Close;
    const int n = static_cast<int>(std::min(rounded, double{kSteps}));

    if (option == kPrevious)
        ListSequence.setListIndex(ListSequence.ListIndex() - 1);
    else if (option != kNext)
        return Outcome::StayOpen;
    const int k = ListSequence.ListIndex();
    auto giveBack = [&] {
        if (option == kPrevious) ListSequence.setListIndex(ListSequence.ListIndex() + 1);
    };

    // The PC emulator's ticks still move the selection while the dialog is
    // open, so the pair may have run off either end of the list.
    if (k < 0 || k + 1 >= ListSequence.ListCount()) {
        giveBack();
        return Outcome::StayOpen;
    }
    const std::string sep = regional_.decimalSeparator();
    const auto b = readStepLine(ListSequence.List(k + 1), sep);
    const auto a = readStepLine(ListSequence.List(k), sep);
    if (!a || !b) {
        giveBack();
        return Outcome::StayOpen;
    }
    const double D = a->duration;

    if (D / (n + 1) < kTimeGrid) {
        messages_.information(texts::kNote, texts::kTooManyStepsForStepTime);
        giveBack();
        return Outcome::StayOpen;
    }
    // The buffer and the store hold no more steps than this.
    if (ListSequence.ListCount() + n > kSteps) {
        messages_.information(texts::kNote, texts::tooManyLines());
        giveBack();
        return Outcome::StayOpen;
    }

    ListSequence.RemoveItem(k);
    ListSequence.setListIndex(k);
    ListSequence.setListIndex(k - 1);

    std::int32_t before = 0;
    for (int i = 0; i <= n; ++i) {
        std::string line;
        const double f = eased(easing, static_cast<double>(n - i) / (n + 1));
        for (int j = 0; j < kChannels; ++j) {
            // Rounded to a whole position, shown again as its angle.
            const double x = ((b->angles[j] - a->angles[j]) * f + a->angles[j]) * kPositionsPerDegree;
            const double r = roundHalfEven(x);
            line += formatNumber(angleOf(r + kMiddlePosition), sep);
            line += kDegreeSuffix;
            line += '\t';
        }
        const double q = static_cast<double>(i + 1) / (n + 1);
        const auto c = static_cast<std::int32_t>(kTimeGrid * roundHalfEven((D * q) / kTimeGrid));
        line += std::to_string(c - before);
        line += kMsSuffix;
        before = c;
        ListSequence.AddItem(std::move(line), ListSequence.ListIndex() + 1);
    }

    ListSequence.setListIndex(ListSequence.ListIndex() + 1);
    LabelStep.setCaption(kStepCaption + std::to_string(ListSequence.ListIndex()));
    breaks_.replaceLineFlags(k, n + 1);
    transfer_.ListToBuffer();
    return Outcome::Close;
}

}  // namespace tolvane
