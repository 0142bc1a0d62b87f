#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// Where unsaved work is kept for the next start, one file per running program.
class AutosaveStore {
public:
    virtual ~AutosaveStore() = default;
    // Named in the question that offers the work again.
    virtual std::string location() const = 0;
    // What an earlier run left there; nothing when it left nothing.
    virtual std::optional<std::string> read() = 0;
    // Replaces the content whole or not at all; false when it could not.
    virtual bool write(const std::string& bytes) = 0;
    virtual void remove() = 0;
    // Why the last write failed, where known.
    virtual std::string lastError() const { return {}; }
    // The folder the autosave is kept in, named when it cannot be written.
    virtual std::string folder() const { return location(); }

    // What was left for this start: this slot's content first, then that of
    // every copy of the program that is no longer running.
    struct Left {
        std::string location;
        std::string bytes;
    };
    virtual std::vector<Left> left() {
        if (auto bytes = read()) return {{location(), std::move(*bytes)}};
        return {};
    }
    // Removes another copy's autosave once its work is kept in this slot.
    virtual void forget(const std::string& location) { (void)location; }
};

}  // namespace tolvane
