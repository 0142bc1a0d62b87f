#pragma once

#include <string>

namespace tolvane {

// The questions the program asks before it would drop the user's work.
class Questions {
public:
    enum class SaveChoice { Save, Discard, Cancel };
    // Steps beyond the robot's limits: bring them to the limits, use them as they are, or do nothing.
    enum class LimitChoice { Clamp, GoOn, Cancel };

    virtual ~Questions() = default;
    virtual SaveChoice askSave(const std::string& title, const std::string& text) = 0;
    virtual bool askYesNo(const std::string& title, const std::string& text) = 0;
    // With no one to ask, nothing goes beyond a limit.
    virtual LimitChoice askLimits(const std::string& title, const std::string& text) {
        (void)title;
        (void)text;
        return LimitChoice::Cancel;
    }
};

}  // namespace tolvane
