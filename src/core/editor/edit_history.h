#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/label.h"
#include "editor/editor_controls.h"
#include "editor/line_packer.h"
#include "editor/sequence_transfer.h"
#include "model/sequence_data.h"

namespace tolvane {

// Undo and redo of the edits of the sequences and the step list. Each level
// keeps the state before an edit as the editor showed it: the store, the step
// list, the current sequence, the selection and the breakpoints. Taking one
// back restores them and the labels; it sends nothing and moves no slider.
class EditHistory {
public:
    static constexpr int kLevels = 100;

    EditHistory(EditorControls& ui, SequenceData& data, SequenceTransfer& transfer)
        : ui_(ui), data_(data), transfer_(transfer) {}

    // Runs an edit and keeps the state before it as one level named `name`,
    // unless the edit changed nothing. An edit run inside another is part of it.
    void record(const std::string& name, const std::function<void()>& edit);

    // The edit Undo would take back and Redo would do again; empty for none.
    std::string undoName() const { return undo_.empty() ? std::string() : undo_.back().name; }
    std::string redoName() const { return redo_.empty() ? std::string() : redo_.back().name; }
    void undo();
    void redo();

    // What is shown now is what was last saved (or loaded).
    void markSaved();
    bool atSaved() const { return currentId_ == savedId_; }

    // Hears of every change of what Undo and Redo offer and of the saved mark.
    std::function<void()> onChange;

private:
    // What the editor shows besides the store and the lines.
    struct Shown {
        std::array<std::int32_t, kSequences> offsets{};
        std::int32_t totalBytes = 0;
        std::uint8_t currentSeq = 0;
        int selected = -1;
        std::bitset<kSteps> breaks;
    };
    // A kept state: a sequence that did not change is shared with the state
    // kept before, the lines are packed.
    struct State {
        std::array<std::shared_ptr<const StoredSequence>, kSequences> sequences;
        std::array<std::int16_t, kSequences> counts{};
        std::shared_ptr<const std::string> lines;
        Shown shown;
        std::uint64_t id = 0;
    };
    struct Level {
        State state;
        std::string name;
    };

    Shown shownNow() const;
    State keep(const SequenceStore& store, const std::vector<std::string>& lines, const Shown& shown);
    void restore(const State& state);
    void showLines(const std::vector<std::string>& lines);
    void push(std::deque<Level>& levels, Level level);
    void changed();

    EditorControls& ui_;
    SequenceData& data_;
    SequenceTransfer& transfer_;

    LinePacker packer_;
    std::deque<Level> undo_;
    std::deque<Level> redo_;
    // What the last state kept or restored holds, to share with the next one.
    std::array<std::shared_ptr<const StoredSequence>, kSequences> lastSequences_;
    std::shared_ptr<const std::string> lastLines_;
    std::uint64_t currentId_ = 0;
    std::uint64_t savedId_ = 0;
    std::uint64_t nextId_ = 0;
    bool recording_ = false;
};

}  // namespace tolvane
