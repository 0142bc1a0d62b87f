#pragma once

#include <QPushButton>

namespace tolvane::gui {

// A checkable button that shows "On" in green, drawn by itself: a style
// sheet would do the same, but polishes every widget of the window through
// its rules and costs the start-up several milliseconds.
class ToggleButton : public QPushButton {
public:
    explicit ToggleButton(QWidget* parent = nullptr);

    static inline const QColor kOnColor{0x3a, 0xa7, 0x57};

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolvane::gui
