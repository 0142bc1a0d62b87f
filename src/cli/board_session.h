#pragma once

#include <QTextStream>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "cli/activity_port.h"
#include "cli/cli_arguments.h"
#include "cli/progress_printer.h"
#include "qt/qt_event_pump.h"
#include "qt/qt_periodic_timer.h"
#include "qt/qt_regional_settings.h"
#include "qt/qt_serial_port.h"

namespace tolvane::cli {

// The window's own model without a window: the console tool presses its
// buttons, so files, images, transfers and read-back are the program's own.
class BoardSession {
public:
    BoardSession(const CliArguments& arguments, QTextStream& out, QTextStream& err, bool terminal);
    ~BoardSession();

    int run();
    // Ctrl+C: the transfer under way ends as by "Abort".
    void interrupt();

private:
    struct Messages : MessageBoxes {
        void information(const std::string&, const std::string& text) override { shown.push_back(text); }
        bool saw(const std::string& prefix) const;
        std::vector<std::string> shown;
    };
    struct NoFileDialog : FileDialog {
        std::optional<std::string> showSave(const FileDialogRequest&) override { return std::nullopt; }
        std::optional<std::string> showOpen(const FileDialogRequest&) override { return std::nullopt; }
    };

    int ports();
    int check();
    int program();
    int read();
    int erase();
    int play();
    int stop();
    int reset();

    std::optional<SequenceStore> loadFile(int& code);
    int openPort();
    // Presses the button and waits for the transfer's end; false with the
    // reason printed when it did not end in `success`.
    bool transfer(CommandButton& button, const QString& label, const std::string& success);
    void listPorts(const QString& indent);
    void watch();

    const CliArguments& args_;
    QTextStream& out_;
    QTextStream& err_;
    Messages messages_;
    NoFileDialog dialog_;
    gui::QtSerialPort qtPort_;
    ActivityPort port_{qtPort_};
    gui::QtPeriodicTimer timer_;
    gui::QtEventPump pump_;
    gui::QtRegionalSettings regional_;
    Platform platform_{messages_, dialog_, port_, timer_, pump_, regional_};
    std::unique_ptr<Form1> form_;
    ProgressPrinter progress_;
    QTimer watchdog_;
    bool timedOut_ = false;
    bool interrupted_ = false;
};

}  // namespace tolvane::cli
