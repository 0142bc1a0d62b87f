/*
 * Supplies the decimal separator through the RegionalSettings interface, holding no state.
 */
#pragma once

#include "controls/regional_settings.h"

namespace tolvane::gui {

class QtRegionalSettings : public RegionalSettings {
public:
    std::string decimalSeparator() const override;
};

}  // namespace tolvane::gui
