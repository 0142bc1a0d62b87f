#include <QApplication>
#include <QPoint>
#include <cstdio>
#include <memory>

#include "app/form1.h"
#include "board_window.h"
#include "command_line.h"
#include "main_window.h"
#include "qt_file_dialog.h"
#include "qt_platform.h"
#include "routing_port.h"
#include "simulated_port.h"

int main(int argc, char* argv[]) {
    // Qt takes its own options (-platform, -style) out of the arguments first.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tolvane");
    QApplication::setApplicationVersion(tolvane::gui::kProgramVersion);

    const tolvane::gui::CommandLine options = tolvane::gui::CommandLine::parse(QApplication::arguments());
    if (options.exitCode) {
        std::fputs(options.out.toLocal8Bit().constData(), stdout);
        std::fputs(options.err.toLocal8Bit().constData(), stderr);
        return *options.exitCode;
    }

    tolvane::gui::QtMessageBoxes messages;
    tolvane::gui::QtFileDialog fileDialog;
    tolvane::gui::QtSerialPort port;
    for (const auto& [n, device] : options.ports) port.bindPort(n, device);
    // Comm1 goes to the simulated board; the other entries keep their devices.
    tolvane::gui::SimulatedPort simulated(1);
    tolvane::gui::RoutingPort routed(port, simulated, simulated.answeredPort());
    tolvane::SerialPort& line = options.simulate ? static_cast<tolvane::SerialPort&>(routed) : port;
    tolvane::gui::QtPeriodicTimer timer;
    tolvane::gui::QtEventPump pump;
    tolvane::gui::QtRegionalSettings regional;
    tolvane::Platform platform{messages, fileDialog, line, timer, pump, regional};

    tolvane::Form1 form(platform);
    form.onEndProgram = [] { QCoreApplication::exit(0); };
    tolvane::gui::MainWindow window(form);
    messages.setParent(&window);
    fileDialog.setParent(&window);
    window.show();

    std::unique_ptr<tolvane::gui::BoardWindow> board;
    if (options.simulate) {
        board = std::make_unique<tolvane::gui::BoardWindow>(simulated);
        auto showBoard = [&board, &window] {
            if (!board->isVisible()) board->move(window.frameGeometry().topRight() + QPoint(12, 0));
            board->show();
            board->raise();
            board->activateWindow();
        };
        window.addAdvancedItem("Simulated Board", showBoard);
        showBoard();
    }
    return QApplication::exec();
}
