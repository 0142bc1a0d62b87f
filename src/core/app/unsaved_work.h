#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/autosave_store.h"
#include "controls/message_boxes.h"
#include "controls/periodic_timer.h"
#include "controls/questions.h"
#include "controls/regional_settings.h"
#include "controls/window.h"
#include "editor/edit_history.h"
#include "model/sequence_data.h"

namespace tolvane {

// Sees that no work is lost without asking: the window's title shows while
// there are changes not saved, they go to the autosave every two minutes and
// before an end that cannot ask, closing asks first, and a start offers what
// an earlier run left in the autosave.
class UnsavedWork {
public:
    static constexpr std::int32_t kAutosaveIntervalMs = 2 * 60 * 1000;

    struct Services {
        AutosaveStore& store;
        PeriodicTimer& timer;
        Questions& questions;
        RegionalSettings& regional;
        MessageBoxes& messages;
    };
    struct Hooks {
        // The sequences as the editor shows them, as a sequence file.
        std::function<std::string()> contents;
        // Runs "Save Buffer"; true once the file is written.
        std::function<bool()> save;
        // Puts the sequences of the autosave in place of the user's.
        std::function<void(const SequenceStore&)> restore;
    };

    UnsavedWork(Window& window, EditHistory& history, Services services, Hooks hooks);
    ~UnsavedWork();
    UnsavedWork(const UnsavedWork&) = delete;
    UnsavedWork& operator=(const UnsavedWork&) = delete;

    bool unsaved() const { return !history_.atSaved(); }
    // The history moved: the title and the autosave's timer follow.
    void historyChanged();
    // After a save: nothing is left unsaved, and the autosave has done its work.
    void saved();
    // After a load or a read-back: what is shown is in a file or on the board.
    // The work it replaced is kept in the autosave until the program ends.
    void loaded();

    // Writes the autosave when there are unsaved changes; false when they could not be kept.
    bool autosaveNow();
    // Before the program ends by the user's wish: asks what becomes of unsaved
    // changes. False when the program is to run on.
    bool confirmClose();
    // Before a load replaces unsaved changes: asks as closing does. False when
    // they are to stay; after Discard they stay in the autosave until the end.
    bool confirmReplace();
    // False after an autosave that could not be written, until one is.
    bool kept() const { return kept_; }
    // At start: offers what an earlier run left unsaved.
    void offerAutosave();

private:
    Window& window_;
    EditHistory& history_;
    Services io_;
    Hooks hooks_;
    bool discarded_ = false;
    bool kept_ = true;
    // A failing autosave is said once, not at every retry.
    bool failureSaid_ = false;
};

}  // namespace tolvane
