/*
 * Sets up the main window, connects its control events to the subsystems and holds the handlers
 * that need several of them at once. Events mostly go straight to one subsystem; playing and
 * programming first pass the robot's limits, and programming may be followed by a verifying read.
 * A close or Quit during a transfer only sets transfer.closing, and transferEnded carries it out
 * when the transfer's handler is back. The stop has to go out before onEndProgram, which ends the
 * program.
 */
#include "app/form1.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "link/board_protocol.h"
#include "link/flash_verify.h"
#include "model/step_line.h"

namespace tolvane {

namespace {
// How many bytes more than it needs now the line may be handed as a step of
// the PC emulator begins: no newer value comes before the next step, so every
// byte that begins on the line within the step's hold goes with the values it
// would have had anyway, and the window's drawing meanwhile leaves the line no
// gap. Two bytes short of the hold, for the byte on the line and the timer's jitter.
int bytesWithin(std::int32_t holdMs) {
    const auto hold = std::chrono::milliseconds(holdMs);
    // With a hold of 20 byte times this gives 18; a hold of two byte times or fewer gives 0 rather
    // than a negative count.
    return std::max<int>(0, static_cast<int>(hold / board::kByteTime) - 2);
}
constexpr const char* kSliderCaptions[kChannels] = {"Ch0 ", "Ch1 ", "Ch2 ", "Ch3 ", "Ch4 ",   "Ch5 ",
                                                    "Ch6 ", "Ch7 ", "Ch8 ", "Ch9 ", "Ch 10 ", "Ch11 "};
}  // namespace

Form1::Form1(Platform& platformServices) : platform_(platformServices) {
    for (int p = 1; p <= kCommPorts; ++p) ComboPort.addItem("Comm" + std::to_string(p), p);
    for (int c = 0; c < kChannels; ++c) {
        CWSlide1[c].setCaption(kSliderCaptions[c]);
        Text1[c].setText("0");
        Text1[kChannels + c].setText("0 \u00B0");
    }
    CommandStart.setVisible(false);
    CommandStop.setVisible(false);
    sequenceTransfer_.showDataLabels();
    LabelStep.setCaption(kNoStepCaption);
    for (Frame* f : {&FrameFlash, &FrameRealEmu, &FrameSer, &FrameInfo}) f->setVisible(false);
    Command1.setEnabled(false);
    ProgressBarFlash.setVisible(false);
    // The handlers are connected only after the controls have their starting texts, so setting
    // those does not run them. Form_Load comes last and puts the data in its starting state.
    wireEvents();
    wireEdits();
    Form_Load();
}

Form1::~Form1() {
    // endProgram sets ended_ and sees to the stop itself, so it is not sent a second time here.
    if (!ended_) Form_Terminate();
    // The platform is only referred to and may outlive the window, while these handlers capture
    // it: left in place they would call into a destroyed object.
    platform_.port.onComm = nullptr;
    platform_.port.onLinkLost = nullptr;
    platform_.timer.stop();
    platform_.timer.onTick = nullptr;
}

// Runs inside flash_'s initializer, before the constructor's body, so it may only name controls
// declared ahead of flash_. The pointers stay good because the window cannot be copied or moved.
std::vector<Control*> Form1::senders() {
    std::vector<Control*> all{&CommandUpdate,   &Resetting,       &CWButtonMainOnOff, &CWButtonEmuPC,
                              &CWButtonRealEmu, &CommandContinue, &CommandRepeat};
    for (int c = 0; c < kChannels; ++c) {
        all.push_back(&CWSlide1[c]);
        all.push_back(&Text1[c]);
    }
    return all;
}

void Form1::Record_Click() {
    PoseRecorder::Pose pose{};
    for (int c = 0; c < kChannels; ++c) pose[c] = CWSlide1[c].value();
    if (!recorder_.recording()) {
        recorder_.start(recorder_.clock(), pose);
    } else {
        const std::vector<StepRows> steps = recorder_.stop(recorder_.clock());
        // With the step at index 3 selected the new ones start at 4; with none selected the index
        // is -1 and they start at 0, the top of the list.
        history_.record("Record", [&] { stepEntry_.insertSteps(ListSequence.ListIndex() + 1, steps); });
    }
    // The mark is read back from the recorder rather than flipped, so menu and chart show what it
    // is really doing.
    Record.setChecked(recorder_.recording());
    chart_.followRecording(recorder_.recording());
}

// Only the user's moves while PC control is on are taught: not a transfer's
// time, not the PC emulator's steps.
void Form1::sliderMoved() {
    if (!CWButtonMainOnOff.value() || CWButtonEmuPC.value() || transferRunning()) return;
    PoseRecorder::Pose pose{};
    for (int c = 0; c < kChannels; ++c) pose[c] = CWSlide1[c].value();
    recorder_.moved(recorder_.clock(), pose);
}

// The one way in for the menu items and the chart's toolbar. The marks are set from what the
// emulator now holds, not from the argument, so all three agree.
void Form1::setPlayOptions(const PcEmulator::PlayOptions& options) {
    pcEmulator_.setPlayOptions(options);
    EmuLoop.setChecked(playOptions().loop);
    EmuFromSelected.setChecked(playOptions().fromSelected);
    chart_.followPlayOptions(playOptions());
}

void Form1::wireEvents() {
    sequenceFiles_.onFileUsed = [this](const std::string& path) {
        window.setFilePath(path);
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
    CommandClearAll.onClick = [this] {
        navigation_.CommandClearAll_Click();
        // Nothing shown comes from the file any more.
        window.setFilePath({});
    };

    CommandBrk.onClick = [this] { breakpoints_.CommandBrk_Click(); };
    CommandResBrk.onClick = [this] { breakpoints_.CommandResBrk_Click(); };
    CommandInterpolate.onClick = [this] { CommandInterpolate_Click(); };

    for (int c = 0; c < kChannels; ++c)
        CWSlide1[c].onChange = [this, c](int value) {
            // The live control gets the value first, recording or not; the recorder then sees the
            // pose with this move in it.
            liveControl_.CWSlide1_ValueChanged(c, value);
            if (recorder_.recording()) sliderMoved();
        };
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
        // The time is noted only if the choice really left a port open; deviceBack does the same
        // after reopening a lost device.
        if (platform_.port.portOpen()) transfer.openedAt = platform_.pump.now();
    };
    ComboPort.onDropDown = [this] { portSelection_.ComboPort_DropDown(); };
    platform_.port.onComm = [this] { receiveHandler_.MSComm1_OnComm(); };
    platform_.port.onLinkLost = [this] { portSelection_.linkLost(); };
    // With nobody set to watch, the answer is false, so no return of the device is promised.
    portSelection_.watchFor = [this](const std::string& device) {
        return onWatchForDevice && onWatchForDevice(device);
    };
    // The receive handler is built before the flash transfers and so cannot be given a reference
    // to them; it reaches them through this callback.
    receiveHandler_.readBranch = [this] { flash_.readBranch(); };
    CommandErase.onClick = [this] {
        flash_.CommandErase_Click();
        // A close or Quit that came during the wait is carried out now that the handler is back.
        // Programming and reading end the same way.
        transferEnded();
    };
    CommandFlash.onClick = [this] {
        // The limits are asked about only when programming could begin. With the port closed or a
        // transfer under way the click goes on to its handler without a question.
        if (link_.PortOpen() && !link_.transferRunning() && !limitsAllow(kAllSequences)) return;
        flash_.CommandFlash_Click();
        // Reading back makes sense only after a completed programming, and a window waiting to
        // close should not be held up by a second transfer. It must come before transferEnded,
        // which may end the program.
        if (flash_.lastEnd().outcome == TransferOutcome::Programmed && VerifyAfterProgramming.checked() &&
            !transfer.closing)
            verifyFlash();
        transferEnded();
    };
    VerifyAfterProgramming.onClick = [this] {
        VerifyAfterProgramming.setChecked(!VerifyAfterProgramming.checked());
    };
    CommandRead.onClick = [this] {
        flash_.CommandRead_Click();
        transferEnded();
    };
    Command1.onClick = [this] { flash_.Command1_Click(); };
    Echo.onClick = [this] { debugPanel_.Echo_Click(); };

    CWButtonEmuPC.onChange = [this](bool v) {
        // This is the toggle being set back by refusePlay, not a press by the user.
        if (refusingPlay_) return;
        // Without an open port no step can reach the board, so the limits do not matter and
        // nothing is asked.
        if (v && link_.PortOpen() && !limitsAllow(data.CurrentSeq)) return refusePlay(CWButtonEmuPC);
        pcEmulator_.CWButtonEmuPC_ValueChanged(v);
    };
    platform_.timer.onTick = [this] {
        // The step's frames go to the line before the widgets are drawn.
        HeldViews widgetsFollow;
        pcEmulator_.HiTimer1_Timer();
        // The tick may just have stopped the timer. Then there is no next step, and so no hold to
        // fill with bytes.
        if (platform_.timer.running()) link_.handAhead(bytesWithin(platform_.timer.interval()));
    };
    CommandContinue.onClick = [this] { pcEmulator_.CommandContinue_Click(); };
    CommandRepeat.onClick = [this] { pcEmulator_.CommandRepeat_Click(); };
    CWButtonRealEmu.onChange = [this](bool v) {
        if (refusingPlay_) return;
        if (v && link_.PortOpen() && !limitsAllow(data.CurrentSeq)) return refusePlay(CWButtonRealEmu);
        boardEmulator_.CWButtonRealEmu_ValueChanged(v);
    };
    CommandInBuff.onClick = [this] { debugPanel_.CommandInBuff_Click(); };

    SeqChart.onClick = [this] { chart_.open(); };
    EmuLoop.onClick = [this] {
        // A copy is changed and handed over whole, so the change also reaches the emulator, the
        // menu marks and the chart.
        auto options = playOptions();
        options.loop = !options.loop;
        setPlayOptions(options);
    };
    EmuFromSelected.onClick = [this] {
        auto options = playOptions();
        options.fromSelected = !options.fromSelected;
        setPlayOptions(options);
    };
    chart_.commands.setPlayOptions = [this](const PcEmulator::PlayOptions& o) { setPlayOptions(o); };
    // Presses the window's own toggle, so playing from the chart passes the same limit check as
    // playing from the window.
    chart_.commands.togglePlay = [this] { CWButtonEmuPC.press(); };
    Record.onClick = [this] { Record_Click(); };
    chart_.commands.toggleRecord = [this] { Record.click(); };
    chart_.commands.setRecordPauseMs = [this](double ms) { recorder_.setPauseMs(ms); };
    chart_.commands.recordPauseMs = [this] { return recorder_.pauseMs(); };
    // Changes no option: it brings the menu marks and the chart in line with the emulator's
    // starting options.
    setPlayOptions(playOptions());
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
        // transferEnded sends the stop later. endAfterTransfer_ stays as it is, so closing the
        // window alone does not call onEndProgram.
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
        // Tells transferEnded that this was Quit: after the stop it must also call onEndProgram.
        endAfterTransfer_ = true;
        return;
    }
    liveControl_.CommandStop_Click();
    if (onEndProgram) onEndProgram();
}

void Form1::transferEnded() {
    if (!transfer.closing) return;
    // Cleared before acting, so the end of a transfer carries out a request once.
    transfer.closing = false;
    liveControl_.CommandStop_Click();
    if (endAfterTransfer_ && onEndProgram) onEndProgram();
}

void Form1::setRobotProfile(const RobotProfile& profile) {
    robot_ = profile;
    for (int c = 0; c < kChannels; ++c) {
        CWSlide1[c].setBand(profile.channels[c].min, profile.channels[c].max);
        CWSlide1[c].setReversed(profile.channels[c].reversed);
        ChannelNames[c].setCaption(profile.channels[c].name);
    }
    chart_.setChannelNames(profile.names());
    LabelRobot.setCaption(profile.name.empty() ? std::string() : "Robot: " + profile.name);
    // Told last, when sliders, names, chart and label already follow the new profile.
    if (onRobotProfileChanged) onRobotProfileChanged();
}

bool Form1::limitsAllow(int sequence) {
    const auto breaches = limitBreaches(sequenceTransfer_.storeAsShown(), robot_, sequence);
    if (breaches.empty()) return true;
    switch (platform_.questions.askLimits(kLimitsTitle, limitsQuestion(breaches, robot_))) {
        case Questions::LimitChoice::Clamp:
            // The clamped values replace those in the list and the data, so the caller that gets
            // true goes on with them and not with the ones asked about.
            clampShown(sequence);
            return true;
        case Questions::LimitChoice::GoOn:
            return true;
        case Questions::LimitChoice::Cancel:
            break;
    }
    return false;
}

// Cancelled before its handler ran: back off without running it, so nothing is sent.
void Form1::refusePlay(Toggle& toggle) {
    // Setting the value can bring onChange back in. The flag makes it return at once, and is
    // cleared afterwards so that the next press counts again.
    refusingPlay_ = true;
    toggle.setValue(false);
    refusingPlay_ = false;
}

void Form1::clampShown(int sequence) {
    history_.record("Clamp to Limits", [&] {
        // The list is the sequence being edited: its lines change, markers kept.
        sequenceTransfer_.ListToBuffer();
        const std::string sep = platform_.regional.decimalSeparator();
        for (int t = 0; t < ListSequence.ListCount() && t < kSteps; ++t) {
            StepRows& step = data.EditBuffer[t];
            bool moved = false;
            for (int c = 0; c < kChannels; ++c) {
                const int clamped = robot_.clamp(c, step[c]);
                // One changed channel is enough to rewrite the line: with a limit of 170, a
                // position of 200 becomes 170 and marks the step, while 90 stays. Lines without a
                // change are left alone.
                moved = moved || clamped != step[c];
                step[c] = clamped;
            }
            if (!moved) continue;
            // Looked up before the line is replaced, since the new text is made from the step's
            // values alone and the marker must be put back by hand.
            const bool marked = ListSequence.List(t).ends_with(kBreakMarker);
            ListSequence.setList(t, storedStepLine(step, sep) + (marked ? std::string(kBreakMarker) : ""));
        }
        // The other sequences are clamped in the store directly. The current one is left out
        // because its clamped values are in the edit buffer, which BufferToData stores below.
        if (sequence == kAllSequences)
            for (int s = 0; s < kSequences; ++s)
                if (s != data.CurrentSeq) clampToLimits(data.store, robot_, s);
        sequenceTransfer_.BufferToData();
    });
}

std::string Form1::programmedDetails() const {
    int rounded = 0;
    for (const RoundedDurations& r : roundedDurations(data.store)) rounded += r.count;
    // No rounding, no details: the message then goes without them.
    if (rounded == 0) return {};
    return std::to_string(rounded) + (rounded == 1 ? " duration is" : " durations are") +
           " rounded to whole " + std::to_string(kDurationUnitMs) + " ms, as the board keeps them:\n" +
           roundingNotes(data.store);
}

void Form1::verifyFlash() {
    // Compared in the form the board keeps, durations rounded, so that rounding alone is not
    // reported as a difference.
    const SequenceStore sent = asProgrammed(data.store);
    // Emptied first, so that a store found here after the read can only come from this read.
    verifiedStore_.reset();
    verifying_ = true;
    // The read's own messages are held back, because a successful one is to end in the verdict
    // below and not in two messages.
    flashMessages_.hold();
    flash_.CommandRead_Click();
    verifying_ = false;
    const TransferOutcome outcome = flash_.lastEnd().outcome;
    // Both are asked for: the read must have ended well and have left a store to compare.
    const bool read = outcome == TransferOutcome::Read && verifiedStore_;
    const bool nothing = outcome == TransferOutcome::NothingToRead;
    // A read that failed says why in its own words.
    flashMessages_.release(!read && !nothing);
    if (!read && !nothing) return;
    std::optional<std::string> difference;
    if (read)
        difference = firstMismatch(sent, *verifiedStore_);
    else if (sent.totalSteps() > 0)
        difference = "the board's flash holds no steps";
    platform_.messages.information(
        "Program", difference ? "Verify Failed! First difference: " + *difference + "."
                              : "Data Flash Verified! The board holds exactly these sequences.");
    verifiedStore_.reset();
}

bool Form1::deviceBack() {
    // The port is open already, so PC control and the opening time are left as they are.
    if (platform_.port.portOpen()) return portSelection_.lostDeviceBack();
    // Opened again as after a choice: the board starts without PC control (nothing is sent, the port is
    // closed).
    CWButtonMainOnOff.setValue(false);
    const bool done = portSelection_.lostDeviceBack();
    if (platform_.port.portOpen()) {
        transfer.openedAt = platform_.pump.now();
        // With no entry selected the index is -1, and the message falls back to "The port".
        const int entry = ComboPort.listIndex();
        Echo.setText((entry >= 0 ? ComboPort.item(entry).text : std::string("The port")) +
                     " opened again: " + platform_.port.deviceFor(platform_.port.commPort()));
    }
    // Says whether the watch is over, which is not the same as whether the port is open now.
    return done;
}

void Form1::togglePanel(MenuItem& item, std::initializer_list<Frame*> panels) {
    // The menu item's check mark is the state; the panels are set from it, so several panels under
    // one item cannot drift apart.
    const bool show = !item.checked();
    item.setChecked(show);
    for (Frame* f : panels) f->setVisible(show);
}

void Form1::FreshProg_Click() { togglePanel(FreshProg, {&FrameFlash}); }

void Form1::Emu_Click() { togglePanel(Emu, {&FrameRealEmu}); }

void Form1::Serial_Click() { togglePanel(Serial, {&FrameSer, &FrameInfo}); }

void Form1::CommandInterpolate_Click() {
    // At least two steps and a selected one are needed; otherwise the click does nothing.
    if (ListSequence.ListCount() < 2) return;
    if (ListSequence.ListIndex() < 0) return;
    // Already open: there is never a second one.
    if (dialogInterp_) return;
    // The dialog closed last is destroyed here, when its "OK" handler has long returned.
    closedDialogInterp_.reset();
    dialogInterp_ = std::make_unique<DialogInterp>(
        DialogInterp::MainWindow{window, FrameBuffEdit, ListSequence, FrameMan, FramePCEmu}, interpolation_,
        [this] { dialogInterpClosed(); });
    // Done after the dialog is built and before anyone is told of it, so that its "OK" is recorded
    // for undo from the first press.
    recorded(dialogInterp_->OKButton.onClick, "Interpolate");
    if (onDialogInterpOpened) onDialogInterpOpened(*dialogInterp_);
}

void Form1::dialogInterpClosed() {
    // The move leaves dialogInterp_ empty, so the dialog counts as closed before the callback
    // runs, while the object itself lives on for it.
    closedDialogInterp_ = std::move(dialogInterp_);
    if (onDialogInterpClosed) onDialogInterpClosed(*closedDialogInterp_);
}

}  // namespace tolvane
