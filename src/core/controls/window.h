#pragma once

#include <string>
#include <utility>

#include "controls/control.h"

namespace tolvane {

// A top-level window: its title and whether it takes input. A window that
// marks unsaved work shows it in its title while there is some.
class Window : public CaptionedControl {
public:
    enum class Marks { Nothing, UnsavedWork };

    explicit Window(std::string caption = {}, Marks marks = Marks::Nothing)
        : CaptionedControl(std::move(caption)), marks_(marks) {}

    bool marksUnsavedWork() const { return marks_ == Marks::UnsavedWork; }
    bool modified() const { return modified_; }
    void setModified(bool modified) {
        if (modified == modified_) return;
        modified_ = modified;
        notify();
    }

    // The file the shown work comes from or went to; empty for none.
    const std::string& filePath() const { return filePath_; }
    void setFilePath(std::string path) {
        if (path == filePath_) return;
        filePath_ = std::move(path);
        notify();
    }

private:
    Marks marks_;
    std::string filePath_;
    bool modified_ = false;
};

}  // namespace tolvane
