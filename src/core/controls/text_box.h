#pragma once

#include <string>

#include "controls/control.h"

namespace tolvane {

class TextBox : public Control {
public:
    explicit TextBox(std::string text = {}) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        notify();
    }

    // The handler may change the key; 0 discards it. Returns the key that goes on.
    int keyPress(int key) {
        if (onKeyPress) onKeyPress(key);
        return key;
    }
    void lostFocus() {
        if (onLostFocus) onLostFocus();
    }
    void click() {
        if (onClick) onClick();
    }

    std::function<void(int& key)> onKeyPress;
    std::function<void()> onLostFocus;
    std::function<void()> onClick;

private:
    std::string text_;
};

}  // namespace tolvane
