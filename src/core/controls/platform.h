#pragma once

#include "controls/event_pump.h"
#include "controls/file_dialog.h"
#include "controls/message_boxes.h"
#include "controls/periodic_timer.h"
#include "controls/regional_settings.h"
#include "controls/serial_port.h"

namespace tolvane {

// The services the window takes from its toolkit.
struct Platform {
    MessageBoxes& messages;
    FileDialog& fileDialog;
    SerialPort& port;
    PeriodicTimer& timer;
    EventPump& pump;
    RegionalSettings& regional;
};

}  // namespace tolvane
