#pragma once

#include "controls/message_boxes.h"
#include "qt/qt_event_pump.h"
#include "qt/qt_periodic_timer.h"
#include "qt/qt_regional_settings.h"
#include "qt/qt_serial_port.h"

class QWidget;

namespace tolvane::gui {

class QtMessageBoxes : public MessageBoxes {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    void information(const std::string& title, const std::string& text) override;
    // The details unfold under "Show Details...".
    void informationWithDetails(const std::string& title, const std::string& text,
                                const std::string& details) override;
    // A box that does not wait for its OK.
    void notice(const std::string& title, const std::string& text) override;

private:
    // Not owned; while null, the boxes have no parent.
    QWidget* parent_ = nullptr;
};

}  // namespace tolvane::gui
