#pragma once

#include <string>

namespace tolvane {

// Message boxes with an information icon and a single OK button.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void information(const std::string& title, const std::string& text) = 0;
    // The same box with details the user can unfold, such as where a file went
    // wrong; without a place to show them, the box alone.
    virtual void informationWithDetails(const std::string& title, const std::string& text,
                                        const std::string& details) {
        (void)details;
        information(title, text);
    }
    // Said without waiting for OK, for news that must not hold up what runs
    // (a timer's work); without a way to show it so, the box.
    virtual void notice(const std::string& title, const std::string& text) { information(title, text); }
};

}  // namespace tolvane
