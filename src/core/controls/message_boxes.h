#pragma once

#include <string>

namespace tolvane {

// Message boxes with an information icon and a single OK button.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void information(const std::string& title, const std::string& text) = 0;
};

}  // namespace tolvane
