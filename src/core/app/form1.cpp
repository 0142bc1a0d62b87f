#include "app/form1.h"

#include <string>

namespace tolvane {

namespace {
constexpr const char* kSliderCaptions[kChannels] = {"Ch0 ", "Ch1 ", "Ch2 ", "Ch3 ", "Ch4 ",   "Ch5 ",
                                                    "Ch6 ", "Ch7 ", "Ch8 ", "Ch9 ", "Ch 10 ", "Ch11 "};
}

Form1::Form1(Platform& platformServices) : platform_(platformServices) {
    for (int p = 1; p <= kCommPorts; ++p) ComboPort.addItem("Comm" + std::to_string(p), p);
    for (int c = 0; c < kChannels; ++c) {
        CWSlide1[c].setCaption(kSliderCaptions[c]);
        Text1[c].setText("0");
        Text1[kChannels + c].setText("0 \u00B0");
    }
    CommandStart.setVisible(false);
    CommandStop.setVisible(false);
    LabelSeq.setCaption(std::string(kSequenceCaption) + "0");
    LabelSeqEmu.setCaption(std::string(kSequenceCaption) + "0");
    LabelStep.setCaption(kNoStepCaption);
    CommandOffset.setCaption(std::string(kOffsetCaption) + "0");
    LabelOffset.setCaption("0 bytes");
    LabelByte.setCaption("0 bytes");
    for (Frame* f : {&FrameFlash, &FrameRealEmu, &FrameSer, &FrameInfo}) f->setVisible(false);
    Command1.setEnabled(false);
    ProgressBarFlash.setVisible(false);
    wireEvents();
    wireEdits();
    Form_Load();
}

Form1::~Form1() {
    if (!ended_) Form_Terminate();
    platform_.port.onComm = nullptr;
    platform_.port.onLinkLost = nullptr;
    platform_.timer.stop();
    platform_.timer.onTick = nullptr;
}

std::vector<Control*> Form1::senders() {
    std::vector<Control*> all{&CommandUpdate,   &Resetting,       &CWButtonMainOnOff, &CWButtonEmuPC,
                              &CWButtonRealEmu, &CommandContinue, &CommandRepeat};
    for (int c = 0; c < kChannels; ++c) {
        all.push_back(&CWSlide1[c]);
        all.push_back(&Text1[c]);
    }
    return all;
}

void Form1::wireEvents() {
    sequenceFiles_.onFileUsed = [this](const std::string& path) {
        if (onFileUsed) onFileUsed(path);
    };
    SaveBuffer.onClick = [this] { sequenceFiles_.SaveBuffer_Click(); };
    LoadBuffer.onClick = [this] { sequenceFiles_.LoadBuffer_Click(); };
    Quit.onClick = [this] { Quit_Click(); };
    FreshProg.onClick = [this] { FreshProg_Click(); };
    Emu.onClick = [this] { Emu_Click(); };
    Serial.onClick = [this] { Serial_Click(); };

    CommandAdd.onClick = [this] { stepEntry_.CommandAdd_Click(); };
    CommandRem.onClick = [this] { stepEntry_.CommandRem_Click(); };
    CommandReplace.onClick = [this] { stepEntry_.CommandReplace_Click(); };
    ListSequence.onDblClick = [this] { stepEntry_.ListSequence_DblClick(); };
    ListSequence.onMouseDown = [this] { reordering_.ListSequence_MouseDown(); };
    ListSequence.onMouseUp = [this] { reordering_.ListSequence_MouseUp(); };

    CommandUp.onClick = [this] { navigation_.CommandUp_Click(); };
    CommandDwn.onClick = [this] { navigation_.CommandDwn_Click(); };
    CommandMoreSeq.onClick = [this] { navigation_.CommandMoreSeq_Click(); };
    CommandLessSeq.onClick = [this] { navigation_.CommandLessSeq_Click(); };
    CommandClear.onClick = [this] { navigation_.CommandClear_Click(); };
    CommandClearAll.onClick = [this] { navigation_.CommandClearAll_Click(); };

    CommandBrk.onClick = [this] { breakpoints_.CommandBrk_Click(); };
    CommandResBrk.onClick = [this] { breakpoints_.CommandResBrk_Click(); };
    CommandInterpolate.onClick = [this] { CommandInterpolate_Click(); };

    for (int c = 0; c < kChannels; ++c)
        CWSlide1[c].onChange = [this, c](int value) { liveControl_.CWSlide1_ValueChanged(c, value); };
    for (int b = 0; b < 2 * kChannels; ++b) {
        Text1[b].onKeyPress = [this, b](int& key) { liveControl_.Text1_KeyPress(b, key); };
        Text1[b].onLostFocus = [this, b] { liveControl_.Text1_LostFocus(b); };
    }
    CommandUpdate.onClick = [this] { liveControl_.CommandUpdate_Click(); };
    CWButtonMainOnOff.onChange = [this](bool v) { liveControl_.CWButtonMainOnOff_ValueChanged(v); };
    Resetting.onClick = [this] { liveControl_.Resetting_Click(); };
    CommandStart.onClick = [this] { liveControl_.CommandStart_Click(); };
    CommandStop.onClick = [this] { liveControl_.CommandStop_Click(); };

    ComboPort.onClick = [this] {
        portSelection_.ComboPort_Click();
        if (platform_.port.portOpen()) transfer.openedAt = platform_.pump.now();
    };
    ComboPort.onDropDown = [this] { portSelection_.ComboPort_DropDown(); };
    platform_.port.onComm = [this] { receiveHandler_.MSComm1_OnComm(); };
    platform_.port.onLinkLost = [this] { portSelection_.linkLost(); };
    receiveHandler_.readBranch = [this] { flash_.readBranch(); };
    CommandErase.onClick = [this] {
        flash_.CommandErase_Click();
        transferEnded();
    };
    CommandFlash.onClick = [this] {
        flash_.CommandFlash_Click();
        transferEnded();
    };
    CommandRead.onClick = [this] {
        flash_.CommandRead_Click();
        transferEnded();
    };
    Command1.onClick = [this] { flash_.Command1_Click(); };
    Echo.onClick = [this] { debugPanel_.Echo_Click(); };

    CWButtonEmuPC.onChange = [this](bool v) { pcEmulator_.CWButtonEmuPC_ValueChanged(v); };
    platform_.timer.onTick = [this] {
        // The step's frames go to the line before the widgets are drawn.
        HeldViews widgetsFollow;
        pcEmulator_.HiTimer1_Timer();
    };
    CommandContinue.onClick = [this] { pcEmulator_.CommandContinue_Click(); };
    CommandRepeat.onClick = [this] { pcEmulator_.CommandRepeat_Click(); };
    CWButtonRealEmu.onChange = [this](bool v) { boardEmulator_.CWButtonRealEmu_ValueChanged(v); };
    CommandInBuff.onClick = [this] { debugPanel_.CommandInBuff_Click(); };

    SeqChart.onClick = [this] { chart_.open(); };
    pcEmulator_.onHold = [this](const PcEmulator::Hold& hold) { chart_.followEmulator(hold); };
    boardEmulator_.onPlayingChanged = [this] { chart_.followBoard(boardEmulator_.playing()); };
}

void Form1::Form_Load() {
    SaveCounter = 0;
    platform_.timer.setInterval(20);
    transfer.running = Transfer::None;
    transfer.AbortRequested = false;
    breakpoints_.ResetBreakPoints();
    data.DataInit();
}

void Form1::Form_Unload() {
    // The dialog belongs to the window and goes with it.
    if (dialogInterp_) dialogInterp_->close();
    // A wait under way ends first; the goodbye follows once the line is free.
    if (link_.transferRunning()) {
        transfer.closing = true;
        return;
    }
    liveControl_.CommandStop_Click();
}

void Form1::Form_Terminate() { liveControl_.CommandStop_Click(); }

void Form1::Quit_Click() {
    if (!confirmClose()) return;
    endProgram();
}

void Form1::endProgram() {
    // The program ends here: the closing handlers do not run.
    ended_ = true;
    if (link_.transferRunning()) {
        transfer.closing = true;
        endAfterTransfer_ = true;
        return;
    }
    liveControl_.CommandStop_Click();
    if (onEndProgram) onEndProgram();
}

void Form1::transferEnded() {
    if (!transfer.closing) return;
    transfer.closing = false;
    liveControl_.CommandStop_Click();
    if (endAfterTransfer_ && onEndProgram) onEndProgram();
}

void Form1::togglePanel(MenuItem& item, std::initializer_list<Frame*> panels) {
    const bool show = !item.checked();
    item.setChecked(show);
    for (Frame* f : panels) f->setVisible(show);
}

void Form1::FreshProg_Click() { togglePanel(FreshProg, {&FrameFlash}); }

void Form1::Emu_Click() { togglePanel(Emu, {&FrameRealEmu}); }

void Form1::Serial_Click() { togglePanel(Serial, {&FrameSer, &FrameInfo}); }

void Form1::CommandInterpolate_Click() {
    if (ListSequence.ListCount() < 2) return;
    if (ListSequence.ListIndex() < 0) return;
    // Already open: there is never a second one.
    if (dialogInterp_) return;
    closedDialogInterp_.reset();
    dialogInterp_ = std::make_unique<DialogInterp>(
        DialogInterp::MainWindow{window, FrameBuffEdit, ListSequence, FrameMan, FramePCEmu}, interpolation_,
        [this] { dialogInterpClosed(); });
    recorded(dialogInterp_->OKButton.onClick, "Interpolate");
    if (onDialogInterpOpened) onDialogInterpOpened(*dialogInterp_);
}

void Form1::dialogInterpClosed() {
    closedDialogInterp_ = std::move(dialogInterp_);
    if (onDialogInterpClosed) onDialogInterpClosed(*closedDialogInterp_);
}

}  // namespace tolvane
