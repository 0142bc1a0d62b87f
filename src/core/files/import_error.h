#pragma once

#include <string>

namespace tolvane {

// Where an imported file first departs from its format, and what belongs there:
// a line and column for CSV, a JSON pointer for JSON.
struct ImportError {
    std::string place;
    std::string expected;
};

}  // namespace tolvane
