/*
 * A menu entry with its keys, a check mark and a click handler. A click reaches onClick only while
 * the item is enabled, and it leaves the check mark alone: a handler that wants it flipped calls
 * setChecked(), which notifies only on a real change.
 */
#pragma once

#include <string>
#include <vector>

#include "controls/control.h"

namespace tolvane {

class MenuItem : public CaptionedControl {
public:
    explicit MenuItem(std::string caption, std::string shortcut = {}, std::string alternative = {})
        : CaptionedControl(std::move(caption)), shortcut_(std::move(shortcut)) {
        // An empty alternative is left out, so the list holds no blank key.
        if (!alternative.empty()) alternatives_.push_back(std::move(alternative));
    }

    // Written the portable way, "Ctrl+S".
    const std::string& shortcut() const { return shortcut_; }
    // Further keys that choose the item too, as Ctrl+O does "Load Buffer".
    const std::vector<std::string>& alternativeShortcuts() const { return alternatives_; }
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
    std::vector<std::string> alternatives_;
    bool checked_ = false;
};

}  // namespace tolvane
