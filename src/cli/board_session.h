#pragma once

#include <QTextStream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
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
    // `out` takes the results and progress: standard error when standard output carries the data.
    BoardSession(const CliArguments& arguments, QTextStream& out, QTextStream& err, bool terminal);
    ~BoardSession();

    int run();
    // Ctrl+C: the transfer under way ends as by "Abort".
    void interrupt();

private:
    // The window's messages are its own words; the console says what happened in its own.
    struct NoMessages : MessageBoxes {
        void information(const std::string&, const std::string&) override {}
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
    int robot();

    // The profile of --robot, or the defaults without it; nothing when it cannot be read.
    std::optional<RobotProfile> loadRobot(const QString& path, int& code);

    // A store over the flash budget is refused unless `overBudgetAllowed` (then only warned of).
    std::optional<SequenceStore> loadFile(int& code, int* linesAfter = nullptr,
                                          bool overBudgetAllowed = false);
    int openPort();
    // Presses the button and waits for the transfer's end; says why when it did not succeed.
    TransferEnd transfer(CommandButton& button, const QString& label);
    // Ended as it should, neither timed out nor interrupted.
    bool succeeded(const TransferEnd& end) const { return end.succeeded() && !interrupted_; }
    QString failureText(const TransferEnd& end) const;
    void listPorts(QTextStream& to, const QString& indent);
    QString outputName() const;

    const CliArguments& args_;
    QTextStream& out_;
    QTextStream& err_;
    NoMessages messages_;
    NoFileDialog dialog_;
    gui::QtSerialPort qtPort_;
    gui::QtPeriodicTimer timer_;
    gui::QtEventPump pump_;
    gui::QtRegionalSettings regional_;
    Platform platform_{messages_, dialog_, qtPort_, timer_, pump_, regional_};
    std::unique_ptr<Form1> form_;
    ProgressPrinter progress_;
    bool interrupted_ = false;
};

}  // namespace tolvane::cli
