#include "app/unsaved_work.h"

#include <optional>
#include <utility>

#include "files/sequence_file.h"

namespace tolvane {

UnsavedWork::UnsavedWork(Window& window, EditHistory& history, Services services, Hooks hooks)
    : window_(window), history_(history), io_(services), hooks_(std::move(hooks)) {
    io_.timer.setInterval(kAutosaveIntervalMs);
    io_.timer.onTick = [this] {
        autosaveNow();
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
    if (!unsaved() || discarded_) return true;
    return io_.store.write(hooks_.contents());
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
    const auto bytes = io_.store.read();
    if (!bytes) return;
    const auto store = readSequenceFile(*bytes, io_.regional.decimalSeparator());
    // An autosave that cannot be read offers nothing; it stays until it is replaced.
    if (!store) return;
    // Declined, it stays until this run keeps its own changes there or ends as it should.
    if (!io_.questions.askYesNo("Load", "Restore unsaved sequences from " + io_.store.location() + "?"))
        return;
    hooks_.restore(*store);
}

}  // namespace tolvane
