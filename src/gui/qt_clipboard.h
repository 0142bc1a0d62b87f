#pragma once

#include "controls/clipboard.h"

namespace tolvane::gui {

// The system clipboard through QClipboard, so steps reach other programs and other copies of this one.
class QtClipboard : public Clipboard {
public:
    std::string text() const override;
    void setText(const std::string& text) override;
};

}  // namespace tolvane::gui
