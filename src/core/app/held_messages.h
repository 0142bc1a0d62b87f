#pragma once

#include <string>
#include <utility>
#include <vector>

#include "controls/message_boxes.h"

namespace tolvane {

// Passes messages on, or holds them back while the program checks its own
// work: a read-back that verifies programming does not speak as a read.
class HeldMessages : public MessageBoxes {
public:
    explicit HeldMessages(MessageBoxes& to) : to_(to) {}

    void information(const std::string& title, const std::string& text) override {
        if (holding_)
            held_.push_back({title, text, {}, false});
        else
            to_.information(title, text);
    }
    void informationWithDetails(const std::string& title, const std::string& text,
                                const std::string& details) override {
        if (holding_)
            held_.push_back({title, text, details, true});
        else
            to_.informationWithDetails(title, text, details);
    }
    void notice(const std::string& title, const std::string& text) override { to_.notice(title, text); }

    void hold() { holding_ = true; }
    // Says what was held back, or drops it.
    void release(bool say) {
        holding_ = false;
        auto held = std::exchange(held_, {});
        if (!say) return;
        for (const Held& m : held)
            m.withDetails ? to_.informationWithDetails(m.title, m.text, m.details)
                          : to_.information(m.title, m.text);
    }

private:
    struct Held {
        std::string title;
        std::string text;
        std::string details;
        bool withDetails;
    };
    MessageBoxes& to_;
    bool holding_ = false;
    std::vector<Held> held_;
};

}  // namespace tolvane
