#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/held_messages.h"
#include "app/unsaved_work.h"
#include "app/version.h"
#include "chart/sequence_chart.h"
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
#include "editor/edit_history.h"
#include "editor/editor_controls.h"
#include "editor/navigation.h"
#include "editor/pose_recorder.h"
#include "editor/reordering.h"
#include "editor/sequence_transfer.h"
#include "editor/step_clipboard.h"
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
#include "robot/limit_check.h"
#include "robot/robot_profile.h"

namespace tolvane {

// The main window: every control under its name, the shared data, and the
// subsystems whose handlers the control events reach.
//
// Members are built in the order they are declared and each subsystem holds
// references to the controls, data and subsystems it uses, so the controls
// come first, then the data, then the subsystems, each after what it uses.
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
    // Before the window closes by the user's wish: asks what becomes of
    // unsaved changes. False when the program is to run on. During a
    // transfer nothing asks: the changes go to the autosave.
    bool confirmClose();
    // Writes the autosave now when there are unsaved changes; false when they could not be kept.
    bool autosaveNow() { return unsavedWork_.autosaveNow(); }
    // At start, once the window shows: offers what an earlier run left unsaved.
    void offerAutosave() { unsavedWork_.offerAutosave(); }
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

    // What tolvane-cli and the tests do besides pressing controls.
    // Puts a whole new store in place of the user's, as a load does.
    void replaceStore(const SequenceStore& store);
    // How the last erase, programming or read-back ended.
    TransferEnd lastTransfer() const { return flash_.lastEnd(); }
    bool transferRunning() const { return link_.transferRunning(); }
    // How long a wait for the board lasts without anything that moves it on.
    void setBoardSilenceLimit(std::chrono::milliseconds limit) { boardWait_.setSilenceLimit(limit); }
    void keepOverflowingReplies(bool keep) { flash_.keepOverflowingReplies(keep); }
    // A frame outside any handler (the console's "stop"); false when it could not go.
    bool sendToBoard(std::initializer_list<std::uint8_t> frame) { return link_.sendFrame(frame); }
    // Hands every frame still waiting for the line to the port, for a caller that waits on the
    // port itself rather than running the event loop.
    void flushToBoard() { link_.flush(); }
    // The chart window's model.
    SequenceChart& chart() { return chart_; }
    // Loads a file chosen outside "Load Buffer" (the command line, a drop, Recent
    // Files) as "Load Buffer" loads the one its dialog chose; says whether it did.
    bool LoadFile(const std::string& path);
    // LoadFile for the file named at start, which says so when the unsaved
    // work it would replace is kept instead.
    bool LoadStartFile(const std::string& path);
    // False when unsaved changes are neither saved nor in the autosave (its last write failed).
    bool unsavedWorkKept() const;
    // After "Connection Lost!" the skin watches for the device to come back, where
    // it can (says whether it will), and calls deviceBack() when it is there again.
    std::function<bool(const std::string& device)> onWatchForDevice;
    // Opens the lost device again as choosing its entry did; true once there is nothing left to watch for.
    bool deviceBack();
    // A file was loaded or saved, under the path it was chosen by.
    std::function<void(const std::string& path)> onFileUsed;

    // The robot the sliders drive: its limits bound the sliders and offsets,
    // "Reset" goes to its home, its names are shown under the captions and in the chart.
    const RobotProfile& robotProfile() const { return robot_; }
    void setRobotProfile(const RobotProfile& profile);
    std::function<void()> onRobotProfileChanged;
    // Before the sequence `sequence` (or all, kAllSequences) is played or
    // programmed: true when nothing in it goes beyond a limit or the user
    // chose to clamp it (one undo level) or to go on; false to leave it be.
    bool limitsAllow(int sequence);

    Window window{std::string("Tolvane V ") + kVersion, Window::Marks::UnsavedWork};

    MenuItem Edit{"Edit"};
    MenuItem Undo{"Undo", "Ctrl+Z"};
    MenuItem Redo{"Redo", "Ctrl+Shift+Z", "Ctrl+Y"};
    MenuItem Cut{"Cut", "Ctrl+X"};
    MenuItem Copy{"Copy", "Ctrl+C"};
    MenuItem Paste{"Paste", "Ctrl+V"};
    MenuItem Duplicate{"Duplicate", "Ctrl+D"};
    MenuItem Delete{"Delete", "Del"};
    MenuItem CopySequence{"Copy Sequence"};
    MenuItem PasteSequence{"Paste Sequence"};

    MenuItem File{"File"};
    MenuItem SaveBuffer{"Save Buffer", "Ctrl+S"};
    MenuItem LoadBuffer{"Load Buffer", "Ctrl+L", "Ctrl+O"};
    MenuItem Quit{"Quit", "Ctrl+Q"};
    MenuItem Advanced{"Advanced"};
    MenuItem FreshProg{"Flash Progr"};
    MenuItem Emu{"Real Emulator"};
    MenuItem Serial{"Advanced Debug Informations"};
    MenuItem Resetting{"Reset"};
    // Checkable; the skin remembers it between runs.
    MenuItem VerifyAfterProgramming{"Verify After Programming"};
    MenuItem SeqChart{"Sequence Chart"};
    // How "PC Emu" walks the steps; also in the chart's toolbar.
    MenuItem EmuLoop{"PC Emu Loop"};
    MenuItem EmuFromSelected{"PC Emu From Selected Step"};
    // Teach mode: while PC control is on, pauses of the sliders become steps;
    // switching it off puts them after the selected step as one undo level.
    MenuItem Record{"Record"};
    PoseRecorder& recorder() { return recorder_; }
    void setPlayOptions(const PcEmulator::PlayOptions& options);
    const PcEmulator::PlayOptions& playOptions() const { return pcEmulator_.playOptions(); }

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
    // Under each slider's caption, the robot's name of the channel (empty without one).
    std::array<Label, kChannels> ChannelNames;
    // The robot profile in use, by its name; empty without one.
    Label LabelRobot;
    // Text1(c) is the offset box of channel c, Text1(12 + c) its angle box.
    std::array<TextBox, 2 * kChannels> Text1;
    CommandButton CommandUpdate{"Reset"};
    Label Label1{"Step Duration"};
    NumEdit CWNumEditTimeStep{kDurationUnitMs, kMaxStepTimeEntryMs, kDurationUnitMs, 500, " ms"};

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

private:
    Platform& platform_;
    HeldMessages flashMessages_{platform_.messages};
    BoardLink link_{platform_.port, transfer};
    EditorControls editorControls_{ListSequence, CWSlide1,    Text1,         CWNumEditTimeStep, LabelStep,
                                   LabelSeq,     LabelSeqEmu, CommandOffset, LabelOffset};
    SequenceTransfer sequenceTransfer_{ListSequence,
                                       {LabelSeq, LabelSeqEmu, CommandOffset, LabelOffset, LabelByte},
                                       data,
                                       platform_.messages,
                                       platform_.regional};
    Breakpoints breakpoints_{ListSequence, data};
    BoardWait boardWait_{transfer, platform_.pump, link_};
    PortSelection portSelection_{ComboPort, platform_.port, platform_.messages};
    ReceiveHandler receiveHandler_{platform_.port, transfer, Echo, platform_.pump};
    DebugPanel debugPanel_{platform_.port, Echo, transfer};
    RobotProfile robot_;
    LiveControl liveControl_{CWSlide1,
                             Text1,
                             {CWButtonMainOnOff, CWButtonRealEmu, CWButtonEmuPC},
                             link_,
                             platform_.messages,
                             platform_.regional,
                             robot_};
    StepEntry stepEntry_{editorControls_,   data, sequenceTransfer_, breakpoints_, platform_.messages,
                         platform_.regional};
    Navigation navigation_{editorControls_, data, sequenceTransfer_, breakpoints_, stepEntry_};
    Reordering reordering_{ListSequence, sequenceTransfer_, breakpoints_};
    Interpolation interpolation_{ListSequence, LabelStep,          sequenceTransfer_,
                                 breakpoints_, platform_.messages, platform_.regional};
    SequenceFiles sequenceFiles_{SaveCounter,        data,
                                 sequenceTransfer_,  breakpoints_,
                                 navigation_,        platform_.fileDialog,
                                 platform_.messages, platform_.regional};
    EditHistory history_{editorControls_, data, sequenceTransfer_};
    StepClipboard stepClipboard_{editorControls_,    data,
                                 sequenceTransfer_,  breakpoints_,
                                 stepEntry_,         platform_.clipboard,
                                 platform_.messages, platform_.regional};
    UnsavedWork unsavedWork_{window,
                             history_,
                             {platform_.autosave, platform_.autosaveTimer, platform_.questions,
                              platform_.regional, platform_.messages},
                             {[this] { return autosaveContents(); }, [this] { return saveBuffer(); },
                              [this](const SequenceStore& store) { restoreAutosave(store); }}};
    FlashTransfers flash_{
        {CommandFlash, CommandRead, CommandErase, Command1, ProgressBarFlash, Echo, senders()},
        data,
        transfer,
        {link_, boardWait_, platform_.port, flashMessages_},
        {[this] {
             sequenceTransfer_.ListToBuffer();
             sequenceTransfer_.BufferToData();
         },
         [this](const SequenceStore& store, const SequenceTable& table) { storeReadBack(store, table); },
         [this] { return programmedDetails(); }}};
    PcEmulator pcEmulator_{
        {CWButtonEmuPC, CWButtonRealEmu, ListSequence},
        data,
        platform_.timer,
        {[this] { navigation_.CommandUp_Click(); }, [this](std::int16_t step) { stepEntry_.ShowStep(step); }},
        link_,
        platform_.messages};
    BoardEmulator boardEmulator_{CWButtonRealEmu, CWButtonEmuPC, data, link_, platform_.messages};
    SequenceChart chart_{ListSequence, data, platform_.fileDialog, platform_.messages, platform_.regional};
    PoseRecorder recorder_;
    void Record_Click();
    void sliderMoved();

    void wireEvents();
    // The edits undo can take back, the Edit menu, saves and loads.
    void wireEdits();
    void recorded(std::function<void()>& handler, std::string name);
    void editMenuChanged();
    bool saveBuffer();
    std::string autosaveContents() const;
    void restoreAutosave(const SequenceStore& store);
    void storeReadBack(const SequenceStore& store, const SequenceTable& table);
    void clampShown(int sequence);
    void refusePlay(Toggle& toggle);
    bool refusingPlay_ = false;
    // After "Data Flash Programmed!": what the board rounds, for the message's details.
    std::string programmedDetails() const;
    // Reads the flash back and says whether it holds what was sent; the user's sequences stay.
    void verifyFlash();
    bool verifying_ = false;
    std::optional<SequenceStore> verifiedStore_;
    void endProgram();
    // The controls that send to the board outside the transfers.
    std::vector<Control*> senders();
    static void togglePanel(MenuItem& item, std::initializer_list<Frame*> panels);

    // Closing or Quit came during a transfer: its wait ends, then the window closes.
    void transferEnded();

    bool ended_ = false;
    bool endAfterTransfer_ = false;
    bool loadDeclined_ = false;
    void dialogInterpClosed();
    std::unique_ptr<DialogInterp> dialogInterp_;
    // "OK" closes the dialog from inside its own handler, so the closed
    // instance is only destroyed at the next opening or with the window.
    std::unique_ptr<DialogInterp> closedDialogInterp_;
};

}  // namespace tolvane
