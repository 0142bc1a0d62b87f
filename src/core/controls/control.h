#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane {

class Control;

// While one lives, the widgets wait: each control's view is refreshed once,
// when the last one ends. A step of the emulator hands its frames to the
// line first, and the widgets follow, each drawn once, not once per change.
class HeldViews {
public:
    HeldViews() { ++depth(); }
    ~HeldViews();
    HeldViews(const HeldViews&) = delete;
    HeldViews& operator=(const HeldViews&) = delete;

    static bool holding() { return depth() > 0; }

private:
    friend class Control;
    static int& depth();
    static std::vector<Control*>& pending();
};

// What every control has: an enabled and a visible flag, and one view that
// mirrors it. Handlers capture controls by address, so controls never move.
class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    // Whether the user can use it: its own flag, and not held.
    bool enabled() const { return enabled_ && !held_; }
    void setEnabled(bool enabled) {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        notify();
    }
    // Disabled for a while on top of its own flag (the senders during a
    // transfer), so that whatever sets the flag meanwhile still counts after.
    bool held() const { return held_; }
    void setHeld(bool held) {
        if (held == held_) return;
        held_ = held;
        notify();
    }
    bool visible() const { return visible_; }
    void setVisible(bool visible) {
        if (visible == visible_) return;
        visible_ = visible;
        notify();
    }

    // The skin refreshes its widget from here after every change of the model.
    void setViewUpdate(std::function<void()> update) { viewUpdate_ = std::move(update); }

protected:
    void notify() {
        if (HeldViews::holding()) {
            holdView();
            return;
        }
        if (viewUpdate_) viewUpdate_();
    }
    // Keeps the view's refresh for the end of the HeldViews.
    void holdView();
    // Brings the view up to date after the views were held.
    virtual void refreshHeldView() {
        if (viewUpdate_) viewUpdate_();
    }

private:
    friend class HeldViews;
    bool viewHeld_ = false;
    bool enabled_ = true;
    bool held_ = false;
    bool visible_ = true;
    std::function<void()> viewUpdate_;
};

// A control that shows a caption.
class CaptionedControl : public Control {
public:
    explicit CaptionedControl(std::string caption = {}) : caption_(std::move(caption)) {}
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) {
        if (caption == caption_) return;
        caption_ = std::move(caption);
        notify();
    }

private:
    std::string caption_;
};

}  // namespace tolvane
