/*
 * Groups references to the controls the editor works on, with the caption texts written to its
 * labels. The struct owns nothing, so the controls must outlive it.
 */
#pragma once

#include <array>

#include "controls/label.h"
#include "controls/list_box.h"
#include "controls/num_edit.h"
#include "controls/slider.h"
#include "controls/text_box.h"
#include "model/constants.h"

namespace tolvane {

// Ends in a space because the number is appended: step 3 reads "Step N° 3". kNoStepCaption is used
// whole.
inline constexpr const char* kStepCaption = "Step N\u00B0 ";
inline constexpr const char* kNoStepCaption = "Step N\u00B0 ...";
inline constexpr const char* kSequenceCaption = "Sequence N\u00B0 ";
inline constexpr const char* kOffsetCaption = "OffSet Seq. ";

// The controls of the main window that the sequence editor works on.
struct EditorControls {
    ListBox& ListSequence;
    std::array<Slider, kChannels>& CWSlide1;
    std::array<TextBox, 2 * kChannels>& Text1;
    NumEdit& CWNumEditTimeStep;
    Label& LabelStep;
    Label& LabelSeq;
    Label& LabelSeqEmu;
    Label& CommandOffset;
    Label& LabelOffset;
};

}  // namespace tolvane
