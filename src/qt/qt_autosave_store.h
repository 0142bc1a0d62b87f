#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

#include "controls/autosave_store.h"

namespace tolvane::gui {

// The autosave in the user's data folder. Each running program holds a slot of
// its own by a lock file, so two copies never overwrite or remove each other's
// work; the slot of a program that was killed is taken over with what it left.
class QtAutosaveStore : public AutosaveStore {
public:
    static constexpr int kSlots = 16;

    // An empty folder is the user's data folder (QStandardPaths::AppDataLocation).
    explicit QtAutosaveStore(const QString& folder = {});

    std::string location() const override;
    std::optional<std::string> read() override;
    // Through QSaveFile: the new content replaces the old only once it is whole.
    bool write(const std::string& bytes) override;
    void remove() override;
    std::string lastError() const override { return lastError_; }
    std::string folder() const override;
    std::vector<Left> left() override;
    void forget(const std::string& location) override;

    // Empty when every slot is held. The slot is taken on first use, not at start: its lock file
    // is written and synced to disk, which the first sight of the window need not wait for.
    const QString& path() const;

private:
    QString folder_;
    mutable bool looked_ = false;
    mutable QString dir_;
    mutable QString path_;
    mutable std::unique_ptr<QLockFile> lock_;
    std::string lastError_;
};

}  // namespace tolvane::gui
