/*
 * Runs the interpolation dialog, locking the main window's editing controls while it is open. The
 * selected step decides which neighbour is offered, and OK hands the choices to Interpolation,
 * whose outcome decides whether the dialog closes or stays open.
 */
#include "interp/dialog_interp.h"

#include <utility>

namespace tolvane {

DialogInterp::DialogInterp(MainWindow main, Interpolation& interpolation, std::function<void()> onClosed)
    : main_(main), interpolation_(interpolation), onClosed_(std::move(onClosed)) {
    OKButton.onClick = [this] { OKButton_Click(); };
    CancelButton.onClick = [this] { CancelButton_Click(); };
    // The Easing travels as the item's data and easing() reads it back from there, so the order of
    // the items can change freely.
    for (auto [text, easing] : {std::pair{"Linear", Easing::Linear},
                                {"Ease In", Easing::EaseIn},
                                {"Ease Out", Easing::EaseOut},
                                {"Ease In-Out", Easing::EaseInOut}})
        ComboEasing.addItem(text, static_cast<int>(easing));
    Form_Load();
}

std::array<Control*, 4> DialogInterp::editingControls() const {
    return {&main_.FrameBuffEdit, &main_.ListSequence, &main_.FrameMan, &main_.FramePCEmu};
}

void DialogInterp::Form_Load() {
    main_.window.setEnabled(false);
    // Below the box's range: it shows its minimum.
    CWNumEditInterp.setValue(0);
    ComboEasing.setListIndex(0);
    for (Control* c : editingControls()) c->setEnabled(false);

    const int s = main_.ListSequence.ListIndex();
    const int c = main_.ListSequence.ListCount();
    // With five steps, index 4 leaves only the previous step, index 0 only the next, and index 2
    // allows both with neither chosen.
    if (s == c - 1) {
        OptionINterp.choose(Interpolation::kPrevious);
        OptionINterp.setOptionEnabled(Interpolation::kNext, false);
    } else if (s == 0) {
        OptionINterp.choose(Interpolation::kNext);
        OptionINterp.setOptionEnabled(Interpolation::kPrevious, false);
    } else {
        OptionINterp.clear();
        OptionINterp.setOptionEnabled(Interpolation::kPrevious, true);
        OptionINterp.setOptionEnabled(Interpolation::kNext, true);
    }
}

void DialogInterp::Form_Unload() {
    main_.window.setEnabled(true);
    // Enables all four, whatever their state was before the dialog opened.
    for (Control* c : editingControls()) c->setEnabled(true);
}

void DialogInterp::OKButton_Click() {
    if (interpolation_.interpolate(CWNumEditInterp.value(), OptionINterp.chosen(), easing()) ==
        Interpolation::Outcome::Close)
        close();
}

Easing DialogInterp::easing() const {
    const int at = ComboEasing.listIndex();
    // A negative index means no item is selected, so there is no data to read.
    return at < 0 ? Easing::Linear : static_cast<Easing>(ComboEasing.item(at).data);
}

void DialogInterp::close() {
    if (closed_) return;
    // Set before the calls below, so a close() made from within them does nothing. The controls
    // are enabled again before the owner is told.
    closed_ = true;
    Form_Unload();
    if (onClosed_) onClosed_();
}

}  // namespace tolvane
