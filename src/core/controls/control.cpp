#include "controls/control.h"

#include <algorithm>

namespace tolvane {

int& HeldViews::depth() {
    static int d = 0;
    return d;
}

std::vector<Control*>& HeldViews::pending() {
    static std::vector<Control*> controls;
    return controls;
}

HeldViews::~HeldViews() {
    if (--depth() > 0) return;
    // One at a time from the live list: a refresh may change or destroy another control.
    std::vector<Control*>& waiting = pending();
    while (!waiting.empty()) {
        Control* c = waiting.front();
        waiting.erase(waiting.begin());
        c->viewHeld_ = false;
        c->refreshHeldView();
    }
}

Control::~Control() {
    if (viewHeld_) std::erase(HeldViews::pending(), this);
}

void Control::holdView() {
    if (viewHeld_) return;
    viewHeld_ = true;
    HeldViews::pending().push_back(this);
}

}  // namespace tolvane
