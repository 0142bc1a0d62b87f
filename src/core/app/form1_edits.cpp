#include <string>
#include <utility>

#include "app/form1.h"
#include "files/sequence_file.h"

namespace tolvane {

void Form1::wireEdits() {
    recorded(CommandAdd.onClick, "Add");
    recorded(CommandRem.onClick, "Remove");
    recorded(CommandReplace.onClick, "Replace");
    recorded(ListSequence.onMouseUp, "Move");
    recorded(CommandClear.onClick, "Clear Sequence");
    recorded(CommandClearAll.onClick, "Clear All");
    SaveBuffer.onClick = [this] { saveBuffer(); };
    LoadBuffer.onClick = [this] {
        // A cancel changes nothing, not even the breakpoints.
        if (const auto path = sequenceFiles_.chooseFileToLoad()) LoadFile(*path);
    };

    // While the interpolation dialog is open the window takes no input.
    auto editing = [this](std::function<void()> command) {
        return [this, command = std::move(command)] {
            if (window.enabled()) command();
        };
    };
    Undo.onClick = editing([this] { history_.undo(); });
    Redo.onClick = editing([this] { history_.redo(); });
    Copy.onClick = editing([this] { stepClipboard_.Copy_Click(); });
    CopySequence.onClick = editing([this] { stepClipboard_.CopySequence_Click(); });
    Cut.onClick = editing([this] { stepClipboard_.Cut_Click(); });
    Paste.onClick = editing([this] { stepClipboard_.Paste_Click(); });
    Duplicate.onClick = editing([this] { stepClipboard_.Duplicate_Click(); });
    Delete.onClick = editing([this] { stepClipboard_.Delete_Click(); });
    PasteSequence.onClick = editing([this] { stepClipboard_.PasteSequence_Click(); });
    for (auto [item, name] : {std::pair{&Cut, "Cut"},
                              {&Paste, "Paste"},
                              {&Duplicate, "Duplicate"},
                              {&Delete, "Delete"},
                              {&PasteSequence, "Paste Sequence"}})
        recorded(item->onClick, name);

    // The chart's gestures: a drag of a level or a duration is "Replace" with
    // the new numbers; the rest are the step list's own commands.
    chart_.commands.setStep = [this](const std::string& name, int step, const StepRows& rows) {
        if (window.enabled()) history_.record(name, [&] { stepEntry_.setStep(step, rows); });
    };
    chart_.commands.add = [this] { CommandAdd.click(); };
    chart_.commands.moveLines = [this](const std::vector<int>& lines, int to) {
        history_.record("Move", [&] { reordering_.moveLines(lines, to); });
    };
    chart_.commands.remove = [this] { CommandRem.click(); };
    chart_.commands.setResetBreak = [this] { CommandBrk.click(); };
    chart_.commands.cut = [this] { Cut.click(); };
    chart_.commands.copy = [this] { Copy.click(); };
    chart_.commands.paste = [this] { Paste.click(); };
    chart_.commands.duplicate = [this] { Duplicate.click(); };
    chart_.commands.del = [this] { Delete.click(); };
    chart_.commands.showPose = [this](const std::array<std::int32_t, kChannels>& positions) {
        if (!window.enabled()) return;
        for (int c = 0; c < kChannels; ++c) CWSlide1[c].setValue(positions[c]);
    };

    history_.onChange = [this] { editMenuChanged(); };
    editMenuChanged();
}

// Replaces the handler in place: the old one moves into the new closure and becomes the edit that
// record runs. A second call on the same handler would nest one record in another.
void Form1::recorded(std::function<void()>& handler, std::string name) {
    handler = [this, edit = std::move(handler), name = std::move(name)] { history_.record(name, edit); };
}

// The items say what they would take back, as "Undo Add".
void Form1::editMenuChanged() {
    // An empty name means there is nothing to take back, which gives the bare caption and a
    // disabled item.
    const std::string undo = history_.undoName();
    const std::string redo = history_.redoName();
    Undo.setCaption(undo.empty() ? "Undo" : "Undo " + undo);
    Undo.setEnabled(!undo.empty());
    Redo.setCaption(redo.empty() ? "Redo" : "Redo " + redo);
    Redo.setEnabled(!redo.empty());
    unsavedWork_.historyChanged();
}

bool Form1::LoadFile(const std::string& path) {
    loadDeclined_ = false;
    // A file that fails changes nothing, so only a good one asks about what it replaces.
    const auto store = sequenceFiles_.readFile(path);
    if (!store) return false;
    if (!unsavedWork_.confirmReplace()) {
        loadDeclined_ = true;
        return false;
    }
    history_.record("Load Buffer", [&] { sequenceFiles_.showLoaded(*store, path); });
    unsavedWork_.loaded();
    return true;
}

bool Form1::LoadStartFile(const std::string& path) {
    if (LoadFile(path)) return true;
    // Nobody chose to load it just now, so not loading it is said.
    if (loadDeclined_)
        platform_.messages.informationWithDetails("Load", "Data Not Loaded! The unsaved sequences are kept.",
                                                  path);
    return false;
}

bool Form1::saveBuffer() {
    const bool saved = sequenceFiles_.SaveBuffer_Click();
    if (saved) unsavedWork_.saved();
    return saved;
}

void Form1::replaceStore(const SequenceStore& store) {
    history_.record("Load Buffer", [&] { navigation_.replaceStore(store); });
    unsavedWork_.loaded();
}

void Form1::storeReadBack(const SequenceStore& store, const SequenceTable& table) {
    // A read that verifies programming leaves the user's sequences as they are.
    if (verifying_) {
        verifiedStore_ = store;
        return;
    }
    history_.record("Read Seq.", [&] { navigation_.replaceStore(store, &table); });
    unsavedWork_.loaded();
    // The sequences come from the board now, not from the file.
    window.setFilePath({});
}

std::string Form1::autosaveContents() const { return writeSequenceFile(sequenceTransfer_.storeAsShown()); }

// What is restored is still not saved anywhere but in the autosave.
void Form1::restoreAutosave(const SequenceStore& store) {
    history_.record("Restore", [&] { navigation_.replaceStore(store); });
    window.setFilePath({});
}

bool Form1::confirmClose() {
    // Closing during a transfer ends the program at once: there is no waiting
    // for an answer, so the changes go to the autosave instead.
    if (transferRunning()) {
        unsavedWork_.autosaveNow();
        return true;
    }
    return unsavedWork_.confirmClose();
}

bool Form1::unsavedWorkKept() const { return !unsavedWork_.unsaved() || unsavedWork_.kept(); }

}  // namespace tolvane
