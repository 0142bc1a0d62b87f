#pragma once

#include <string>

namespace tolvane {

// The questions the program asks before it would drop the user's work.
class Questions {
public:
    enum class SaveChoice { Save, Discard, Cancel };

    virtual ~Questions() = default;
    virtual SaveChoice askSave(const std::string& title, const std::string& text) = 0;
    virtual bool askYesNo(const std::string& title, const std::string& text) = 0;
};

}  // namespace tolvane
