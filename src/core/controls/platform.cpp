/*
 * Supplies services that do nothing, used as defaults in Platform. Each accessor returns a
 * function-local static, built on first use and shared by its callers, so the reference outlives
 * any Platform that holds it.
 */
#include "controls/platform.h"

namespace tolvane {

namespace {

struct NoClipboard : Clipboard {
    std::string text() const override { return {}; }
    void setText(const std::string&) override {}
};

struct NoQuestions : Questions {
    // Discard rather than Cancel: the caller is told to go on without saving, not to stop.
    SaveChoice askSave(const std::string&, const std::string&) override { return SaveChoice::Discard; }
    bool askYesNo(const std::string&, const std::string&) override { return false; }
};

struct NoAutosave : AutosaveStore {
    std::string location() const override { return {}; }
    std::optional<std::string> read() override { return std::nullopt; }
    bool write(const std::string&) override { return false; }
    void remove() override {}
};

struct NoTimer : PeriodicTimer {
    // The interval is kept so that interval() gives back what was set, though running() stays
    // false even after start().
    void setInterval(std::int32_t ms) override { interval_ = ms; }
    std::int32_t interval() const override { return interval_; }
    void start() override {}
    void stop() override {}
    bool running() const override { return false; }
    std::int32_t interval_ = 0;
};

}  // namespace

Clipboard& noClipboard() {
    static NoClipboard none;
    return none;
}

Questions& noQuestions() {
    static NoQuestions none;
    return none;
}

AutosaveStore& noAutosave() {
    static NoAutosave none;
    return none;
}

PeriodicTimer& noTimer() {
    static NoTimer none;
    return none;
}

}  // namespace tolvane
