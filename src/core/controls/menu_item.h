#pragma once

#include <string>

#include "controls/control.h"

namespace tolvane {

class MenuItem : public CaptionedControl {
public:
    explicit MenuItem(std::string caption, std::string shortcut = {})
        : CaptionedControl(std::move(caption)), shortcut_(std::move(shortcut)) {}

    // Written the portable way, "Ctrl+S".
    const std::string& shortcut() const { return shortcut_; }
    bool checked() const { return checked_; }
    void setChecked(bool checked) {
        if (checked == checked_) return;
        checked_ = checked;
        notify();
    }
    void click() {
        if (enabled() && onClick) onClick();
    }

    std::function<void()> onClick;

private:
    std::string shortcut_;
    bool checked_ = false;
};

}  // namespace tolvane
