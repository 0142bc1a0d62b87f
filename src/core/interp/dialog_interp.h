#pragma once

#include <array>
#include <functional>

#include "controls/combo_box.h"
#include "controls/command_button.h"
#include "controls/frame.h"
#include "controls/label.h"
#include "controls/list_box.h"
#include "controls/num_edit.h"
#include "controls/option_group.h"
#include "controls/window.h"
#include "interp/interpolation.h"

namespace tolvane {

// The interpolation dialog. One instance lives from its opening to its
// closing, so every opening starts from what Form_Load sets.
class DialogInterp {
public:
    // What the dialog takes the input from while it is open.
    struct MainWindow {
        Window& window;
        Frame& FrameBuffEdit;
        ListBox& ListSequence;
        Frame& FrameMan;
        Frame& FramePCEmu;
    };

    // Runs Form_Load. onClosed hears of the closing after Form_Unload; the
    // owner must not destroy the dialog from inside it.
    DialogInterp(MainWindow main, Interpolation& interpolation, std::function<void()> onClosed);
    DialogInterp(const DialogInterp&) = delete;
    DialogInterp& operator=(const DialogInterp&) = delete;

    void Form_Load();
    void Form_Unload();
    void OKButton_Click();
    void CancelButton_Click() { close(); }

    // Every way of closing ends here: "OK", "Annulla" and the close box.
    void close();
    bool closed() const { return closed_; }

    // The dialog window itself; the controls follow in their tab order.
    Window window{"Interpolation"};
    CommandButton OKButton{"OK"};
    CommandButton CancelButton{"Annulla"};
    OptionGroup OptionINterp{{"Interpolation With Previous Step", "Interpolation With Next Step"}};
    Label Label1{"Number of Interpolation Steps"};
    NumEdit CWNumEditInterp{1, 100, 1, 1};
    // Each item carries its Easing.
    ComboBox ComboEasing;
    Label LabelEasing{"Easing"};
    Easing easing() const;

private:
    // In the order they are disabled and enabled again.
    std::array<Control*, 4> editingControls() const;

    MainWindow main_;
    Interpolation& interpolation_;
    std::function<void()> onClosed_;
    bool closed_ = false;
};

}  // namespace tolvane
