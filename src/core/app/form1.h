#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "controls/combo_box.h"
#include "controls/command_button.h"
#include "controls/frame.h"
#include "controls/label.h"
#include "controls/list_box.h"
#include "controls/menu_item.h"
#include "controls/num_edit.h"
#include "controls/platform.h"
#include "controls/slider.h"
#include "controls/text_box.h"
#include "controls/toggle.h"
#include "controls/window.h"
#include "editor/editor_controls.h"
#include "editor/navigation.h"
#include "editor/reordering.h"
#include "editor/step_entry.h"
#include "emu/board_emulator.h"
#include "emu/breakpoints.h"
#include "emu/pc_emulator.h"
#include "files/sequence_files.h"
#include "interp/dialog_interp.h"
#include "interp/interpolation.h"
#include "link/board_link.h"
#include "link/board_wait.h"
#include "link/debug_panel.h"
#include "link/flash_transfers.h"
#include "link/live_control.h"
#include "link/port_selection.h"
#include "link/receive_handler.h"
#include "link/transfer_state.h"
#include "model/sequence_data.h"
#include "model/sequence_transfer.h"

namespace tolvane {

// The main window: every control under its name, the shared data, and the
// subsystems whose handlers the control events reach.
class Form1 {
public:
    explicit Form1(Platform& platform);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    void Form_Load();
    // The window is closed by its close box or the system; closing is never refused.
    void Form_Unload();
    void Form_Terminate();
    void Quit_Click();
    void FreshProg_Click();
    void Emu_Click();
    void Serial_Click();

    // Ends the program at once; set by whoever runs the event loop.
    std::function<void()> onEndProgram;

    void CommandInterpolate_Click();
    // The open interpolation dialog, or none.
    DialogInterp* dialogInterp() const { return dialogInterp_.get(); }
    // The skin shows and removes its window for the dialog from here.
    std::function<void(DialogInterp&)> onDialogInterpOpened;
    std::function<void(DialogInterp&)> onDialogInterpClosed;

    Window window{"Tolvane V 3.0"};

    MenuItem File{"File"};
    MenuItem SaveBuffer{"Save Buffer", "Ctrl+S"};
    MenuItem LoadBuffer{"Load Buffer", "Ctrl+L"};
    MenuItem Quit{"Quit", "Ctrl+Q"};
    MenuItem Advanced{"Advanced"};
    MenuItem FreshProg{"Flash Progr"};
    MenuItem Emu{"Real Emulator"};
    MenuItem Serial{"Advanced Debug Informations"};
    MenuItem Resetting{"Reset"};

    Label Label2{"Serial Comm Port:"};
    ComboBox ComboPort;
    Toggle CWButtonMainOnOff{"PC Control Enable"};
    CommandButton CommandStart{"ON"};
    CommandButton CommandStop{"OFF"};
    ListBox ListSequence;

    Frame FrameMan;
    CommandButton CommandMoreSeq{"+"};
    CommandButton CommandLessSeq{"-"};
    Label LabelSeq;
    Label LabelStep;
    std::array<Slider, kChannels> CWSlide1;
    // Text1(c) is the offset box of channel c, Text1(12 + c) its angle box.
    std::array<TextBox, 2 * kChannels> Text1;
    CommandButton CommandUpdate{"Reset"};
    Label Label1{"Step Duration"};
    NumEdit CWNumEditTimeStep{20, 1000000, 20, 500, " ms"};

    Frame FrameBuffEdit{"Buffer Editing"};
    CommandButton CommandAdd{"Add"};
    CommandButton CommandRem{"Remove"};
    CommandButton CommandReplace{"Replace"};
    CommandButton CommandClear{"Clear Sequence"};
    CommandButton CommandClearAll{"Clear All"};
    CommandButton CommandInterpolate{"Interpolate"};
    CommandButton CommandDwn{"<---"};
    CommandButton CommandUp{"--->"};

    Frame FramePCEmu{"PC Sequence Emulator"};
    Toggle CWButtonEmuPC{"PC Emu"};
    CommandButton CommandContinue{"Continue"};
    CommandButton CommandRepeat{"Repeat"};
    CommandButton CommandBrk{"Set/Reset Break"};
    CommandButton CommandResBrk{"Reset  All Break"};

    Frame FrameFlash{"Flash Program"};
    CommandButton CommandFlash{"Program  Seq."};
    CommandButton CommandRead{"Read Seq."};
    CommandButton Command1{"Abort"};
    CommandButton CommandErase{"Erease"};
    Slider ProgressBarFlash{{}, 0, 100, 0};

    Frame FrameRealEmu{"Real Emulator"};
    Toggle CWButtonRealEmu{"Real Emu"};
    Label LabelSeqEmu;

    Frame FrameSer{"Serial Comm Debug"};
    TextBox Echo;
    CommandButton CommandInBuff{"InBuff"};

    Frame FrameInfo{"Flash Data Information"};
    Label LabelByteCapt{"Flash Data"};
    Label LabelByte;
    // A label, despite its name.
    Label CommandOffset;
    Label LabelOffset;

    SequenceData data;
    TransferState transfer;
    std::int16_t SaveCounter = 0;

    Platform& platform;
    BoardLink link{platform.port};
    EditorControls editorControls{ListSequence, CWSlide1,    Text1,         CWNumEditTimeStep, LabelStep,
                                  LabelSeq,     LabelSeqEmu, CommandOffset, LabelOffset};
    SequenceTransfer sequenceTransfer{ListSequence, LabelByte, data, platform.messages, platform.regional};
    Breakpoints breakpoints{ListSequence, data};
    BoardWait boardWait{transfer, platform.pump, link};
    PortSelection portSelection{ComboPort, platform.port, platform.messages};
    ReceiveHandler receiveHandler{platform.port, transfer, Echo};
    DebugPanel debugPanel{platform.port, Echo};
    LiveControl liveControl{
        CWSlide1,         Text1, {CWButtonMainOnOff, CWButtonRealEmu, CWButtonEmuPC}, link, platform.messages,
        platform.regional};
    StepEntry stepEntry{editorControls,   data, sequenceTransfer, breakpoints, platform.messages,
                        platform.regional};
    Navigation navigation{editorControls, data, sequenceTransfer, breakpoints, stepEntry};
    Reordering reordering{ListSequence, sequenceTransfer, breakpoints};
    Interpolation interpolation{ListSequence, LabelStep,         sequenceTransfer,
                                breakpoints,  platform.messages, platform.regional};
    SequenceFiles sequenceFiles{
        SaveCounter,  data,     sequenceTransfer,    breakpoints,       navigation,
        ListSequence, LabelSeq, platform.fileDialog, platform.messages, platform.regional};
    FlashTransfers flash{
        {CommandFlash, CommandRead, CommandErase, Command1, ProgressBarFlash, Echo, LabelSeq},
        data,
        transfer,
        sequenceTransfer,
        navigation,
        {link, boardWait, platform.port, platform.messages}};
    PcEmulator pcEmulator{{CWButtonEmuPC, CWButtonRealEmu, ListSequence},
                          data,
                          platform.timer,
                          navigation,
                          stepEntry,
                          link,
                          platform.messages};
    BoardEmulator boardEmulator{CWButtonRealEmu, CWButtonEmuPC, data, link, platform.messages};

private:
    void wireEvents();
    static void togglePanel(MenuItem& item, std::initializer_list<Frame*> panels);

    bool ended_ = false;
    void dialogInterpClosed();
    std::unique_ptr<DialogInterp> dialogInterp_;
    // "OK" closes the dialog from inside its own handler, so the closed
    // instance is only destroyed at the next opening or with the window.
    std::unique_ptr<DialogInterp> closedDialogInterp_;
};

}  // namespace tolvane
