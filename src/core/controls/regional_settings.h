/*
 * Interface through which the program learns the decimal separator, given as a string.
 */
#pragma once

#include <string>

namespace tolvane {

class RegionalSettings {
public:
    virtual ~RegionalSettings() = default;
    virtual std::string decimalSeparator() const = 0;
};

}  // namespace tolvane
