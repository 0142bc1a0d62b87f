#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "chart/chart_geometry.h"
#include "chart/chart_texts.h"
#include "chart/chart_timeline.h"
#include "controls/file_dialog.h"
#include "controls/list_box.h"
#include "controls/message_boxes.h"
#include "controls/regional_settings.h"
#include "controls/window.h"
#include "emu/pc_emulator.h"
#include "model/sequence_data.h"

namespace tolvane {

enum class ImageFormat { Png, Svg };

// The chart window's model: the shown sequence as motion over time, the
// selected step, the PC emulator's playhead, what the board plays, and which
// channels the legend shows. It reads the step list and the edit buffer and
// changes them only as a click on the list would.
class SequenceChart {
public:
    SequenceChart(ListBox& list, SequenceData& data, FileDialog& dialog, MessageBoxes& messages,
                  RegionalSettings& regional);
    ~SequenceChart();
    SequenceChart(const SequenceChart&) = delete;
    SequenceChart& operator=(const SequenceChart&) = delete;

    enum class Change { Steps, Selection, Playback, Board, Legend, View, Scrub };
    // The view hears of each change; it reads the chart only once the
    // command that changed it has ended (the buffer follows the list then).
    std::function<void(Change)> onChange;

    // Hidden until opened; the view raises it on onOpen.
    Window window{kChartTitle};
    void open();
    std::function<void()> onOpen;

    // The shown sequence, read again after each change of the list.
    const ChartTimeline& timeline();
    bool stepsChanged() const { return stale_; }
    int selected() const { return list_.ListIndex(); }
    int sequence() const { return data_.CurrentSeq; }
    std::string decimalSeparator() const { return regional_.decimalSeparator(); }

    // Where the PC emulator is: the selected step, and how far into its hold.
    struct Playhead {
        int step = -1;
        double fraction = 0;
    };
    std::optional<Playhead> playhead(double nowMs);
    // The playhead moves by itself only while the emulator's timer runs.
    bool playheadMoving() const { return hold_.on && hold_.running; }
    bool emulatorOn() const { return hold_.on; }
    // Milliseconds on a steady clock; tests set their own.
    std::function<double()> clock = &SequenceChart::steadyMs;

    // The sequence the board plays, while "Real Emu" has it play one.
    std::optional<std::uint8_t> boardSequence() const { return board_; }

    // The part of the sequence in sight, kept within the steps there are.
    ChartView view();
    // Zooms by factor, keeping the time at anchorMs where it is on the plot.
    void zoomBy(double factor, double anchorMs);
    void zoomIn() { zoomBy(2, viewCentreMs()); }
    void zoomOut() { zoomBy(0.5, viewCentreMs()); }
    // "Fit": all of the sequence in sight.
    void fit() { setView({}); }
    void scrollTo(double startMs);
    // Scrolls as little as brings the step's column whole into sight, or its
    // start when it is longer than the plot; the view pages on, so that a
    // playing emulator does not drag the chart along at every step.
    void keepInView(int step);

    // A channel as the legend, the lanes and the drags name it: "Ch4 jaw", or "Ch4" without a name.
    std::string channelLabel(int channel) const;

    // "Lanes": one band per shown channel instead of the lines over each other.
    bool lanes() const { return lanes_; }
    void setLanes(bool lanes);
    // The geometry of the plot as the chart shows it now: the view, the lanes.
    ChartGeometry geometry(PlotArea area);

    bool channelShown(int channel) const;
    void setChannelShown(int channel, bool shown);
    // The robot's names of the channels, empty for none; the legend shows them.
    void setChannelNames(const std::array<std::string, kChannels>& names);
    const std::array<std::string, kChannels>& channelNames() const { return names_; }

    // A click on a column selects its step as a click on its line does; a
    // double-click shows it as a double-click on the line does. While the
    // list takes no input (the interpolation dialog is open), neither these
    // nor the chart's edits below do anything.
    void clickStep(int step);
    // Shift and Ctrl on a column: the steps from the last one picked to this
    // one, or this one in or out of the selection; the step list's selection.
    enum class Pick { Range, Toggle };
    void selectStep(int step, Pick pick);
    std::vector<int> selectedSteps() const { return list_.selectedIndices(); }
    bool stepSelected(int step) const { return list_.Selected(step); }
    void doubleClickStep(int step);

    // The edits a gesture on the chart makes go through the window's own
    // commands, so that each is one undo level with the step list's rules.
    struct Commands {
        // As "Replace" with this pose and duration, under the name Undo shows.
        std::function<void(const std::string& name, int step, const StepRows& rows)> setStep;
        std::function<void()> add;
        std::function<void()> remove;
        std::function<void()> setResetBreak;
        // The Edit menu's items, on the selected steps.
        std::function<void()> cut;
        std::function<void()> copy;
        std::function<void()> paste;
        std::function<void()> duplicate;
        std::function<void()> del;
        // Puts a pose on the sliders, which send it to the board as live moves do.
        std::function<void(const std::array<std::int32_t, kChannels>& positions)> showPose;
        // "PC Emu" and how it walks.
        std::function<void()> togglePlay;
        std::function<void(const PcEmulator::PlayOptions&)> setPlayOptions;
        std::function<void()> toggleRecord;
        // The selected lines dragged onto line `to`, as one edit.
        std::function<void(const std::vector<int>& lines, int to)> moveLines;
        // How long the sliders must rest for a step to be taught, in ms.
        std::function<void(double)> setRecordPauseMs;
        std::function<double()> recordPauseMs;
    };
    // "Record", as the menu item does.
    void toggleRecord() { run(commands.toggleRecord); }
    bool recording() const { return recording_; }
    void followRecording(bool on) {
        if (on == recording_) return;
        recording_ = on;
        tell(Change::Playback);
    }
    // Space on the chart: "PC Emu" on or off.
    void togglePlay() { run(commands.togglePlay); }
    const PcEmulator::PlayOptions& playOptions() const { return playOptions_; }
    void setPlayOptions(const PcEmulator::PlayOptions& options) {
        if (commands.setPlayOptions) commands.setPlayOptions(options);
    }
    // Told by the window when they change, from the menu or the toolbar.
    void followPlayOptions(const PcEmulator::PlayOptions& options) {
        playOptions_ = options;
        tell(Change::Playback);
    }
    // A right click on a column outside the selection selects its step alone first.
    void pickForMenu(int step);
    // Runs one of the Edit menu's items (a member of commands) on the selection.
    void run(const std::function<void()>& command) {
        if (command && list_.enabled()) command();
    }
    Commands commands;
    // The level or duration a drag let go of.
    void setStep(const std::string& name, int step, const StepRows& rows);
    // Dragging a column onto another moves its step there, as the step list's drag does;
    // dragging one of several selected moves them all.
    void moveStep(int from, int to);
    void moveSelection(int to);
    // The context menu of a column: the pose of the sliders, as "Add", before
    // or after the step; the step removed; its breakpoint set or reset.
    void insertStep(int step, bool after);
    void removeStep(int step);
    void setResetBreak(int step);
    // Scrubbing the time ruler: the pose held at ms goes to the sliders once
    // per step passed; nothing is edited and the selection stays.
    void scrubTo(double ms);
    void endScrub();
    std::optional<double> scrubMs() const { return scrub_; }

    // Which channels' levels a drag may take hold of.
    const std::array<bool, kChannels>& shownChannels() const { return shown_; }

    // "Save Image…": asks for a name, lets the view draw into the file, and says how it went.
    void saveImage();
    std::function<bool(const std::string& path, ImageFormat format)> writeImage;
    struct ImageTarget {
        std::string path;
        ImageFormat format = ImageFormat::Png;
    };
    // A name that ends in neither ".png" nor ".svg" gets ".png".
    static ImageTarget imageTarget(const std::string& chosen);

    // Told by the emulators.
    void followEmulator(const PcEmulator::Hold& hold);
    void followBoard(std::optional<std::uint8_t> sequence);

private:
    static double steadyMs();
    void tell(Change change) {
        if (onChange) onChange(change);
    }
    void listChanged(ListBox::Change change);
    void setView(ChartView view);
    double viewCentreMs();

    ListBox& list_;
    SequenceData& data_;
    FileDialog& dialog_;
    MessageBoxes& messages_;
    RegionalSettings& regional_;
    int observer_ = -1;

    ChartTimeline timeline_;
    bool stale_ = true;
    PcEmulator::Hold hold_;
    double heldSince_ = 0;
    std::optional<std::uint8_t> board_;
    std::array<std::string, kChannels> names_{};
    ChartView view_;
    int anchor_ = -1;
    bool lanes_ = false;
    PcEmulator::PlayOptions playOptions_;
    bool recording_ = false;
    std::optional<double> scrub_;
    int scrubbedStep_ = -1;
    std::array<bool, kChannels> shown_ = [] {
        std::array<bool, kChannels> all{};
        all.fill(true);
        return all;
    }();
};

}  // namespace tolvane
