#pragma once

#include "controls/autosave_store.h"
#include "controls/clipboard.h"
#include "controls/event_pump.h"
#include "controls/file_dialog.h"
#include "controls/message_boxes.h"
#include "controls/periodic_timer.h"
#include "controls/questions.h"
#include "controls/regional_settings.h"
#include "controls/serial_port.h"

namespace tolvane {

// Stand-ins for a program without a window (tolvane-cli): a clipboard that
// keeps nothing, no one to ask (work is dropped as it always was and nothing
// is restored), no autosave and a timer that never ticks.
Clipboard& noClipboard();
Questions& noQuestions();
AutosaveStore& noAutosave();
PeriodicTimer& noTimer();

// The services the window takes from its toolkit.
struct Platform {
    MessageBoxes& messages;
    FileDialog& fileDialog;
    SerialPort& port;
    PeriodicTimer& timer;
    EventPump& pump;
    RegionalSettings& regional;
    Clipboard& clipboard = noClipboard();
    Questions& questions = noQuestions();
    AutosaveStore& autosave = noAutosave();
    // Ticks when unsaved work is due to be kept again.
    PeriodicTimer& autosaveTimer = noTimer();
};

}  // namespace tolvane
