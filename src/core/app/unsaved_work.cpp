#include "app/unsaved_work.h"

#include <optional>
#include <string>
#include <utility>

#include "files/sequence_file.h"

namespace tolvane {

UnsavedWork::UnsavedWork(Window& window, EditHistory& history, Services services, Hooks hooks)
    : window_(window), history_(history), io_(services), hooks_(std::move(hooks)) {
    io_.timer.setInterval(kAutosaveIntervalMs);
    io_.timer.onTick = [this] {
        if (!autosaveNow() && !failureSaid_) {
            failureSaid_ = true;
            std::string why = io_.store.lastError();
            io_.messages.notice("Save", "Unsaved sequences cannot be kept in " + io_.store.folder() +
                                            (why.empty() ? std::string("!") : ": " + why + "!") +
                                            " The autosave is tried again in two minutes.");
        }
        // The next one counts from this one, so a tick that comes late (after a
        // suspend) is not followed by a burst of ticks catching up.
        io_.timer.start();
    };
}

UnsavedWork::~UnsavedWork() {
    io_.timer.stop();
    io_.timer.onTick = nullptr;
}

void UnsavedWork::historyChanged() {
    window_.setModified(unsaved());
    // Started once when changes appear, not at every edit, so steady editing
    // does not put the next autosave off.
    if (!unsaved())
        io_.timer.stop();
    else if (!io_.timer.running())
        io_.timer.start();
}

void UnsavedWork::saved() {
    history_.markSaved();
    io_.store.remove();
}

void UnsavedWork::loaded() { history_.markSaved(); }

bool UnsavedWork::autosaveNow() {
    if (!unsaved() || discarded_) {
        kept_ = true;
        return true;
    }
    kept_ = io_.store.write(hooks_.contents());
    if (kept_) failureSaid_ = false;
    return kept_;
}

bool UnsavedWork::confirmReplace() {
    if (!unsaved()) return true;
    switch (io_.questions.askSave("Load", "Unsaved sequences! Save them before loading others?")) {
        case Questions::SaveChoice::Save:
            return hooks_.save();
        case Questions::SaveChoice::Discard:
            return true;
        case Questions::SaveChoice::Cancel:
            break;
    }
    return false;
}

bool UnsavedWork::confirmClose() {
    if (!unsaved()) {
        // Nothing is left unsaved that an autosave would have to keep.
        io_.store.remove();
        return true;
    }
    switch (io_.questions.askSave("Save", "Unsaved sequences! Save them before closing?")) {
        case Questions::SaveChoice::Save:
            return hooks_.save();
        case Questions::SaveChoice::Discard:
            // The program ends now; a tick on the way out must not keep the changes after all.
            discarded_ = true;
            io_.timer.stop();
            io_.store.remove();
            return true;
        case Questions::SaveChoice::Cancel:
            break;
    }
    return false;
}

void UnsavedWork::offerAutosave() {
    for (const AutosaveStore::Left& left : io_.store.left()) {
        const auto store = readSequenceFile(left.bytes, io_.regional.decimalSeparator());
        // An autosave that cannot be read offers nothing; it stays until it is replaced.
        if (!store) continue;
        // Declined, it stays until this run keeps its own changes there or ends as it should.
        if (!io_.questions.askYesNo("Load", "Restore unsaved sequences from " + left.location + "?"))
            continue;
        hooks_.restore(*store);
        // Another copy's work is this run's now: kept in this run's slot, then gone from that one.
        if (left.location != io_.store.location() && autosaveNow()) io_.store.forget(left.location);
        // One editor takes one restore; the others stay for a later start.
        return;
    }
}

}  // namespace tolvane
