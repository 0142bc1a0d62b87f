#include <QApplication>
#include <cstdio>

#include "app/form1.h"
#include "command_line.h"
#include "main_window.h"
#include "qt_file_dialog.h"
#include "qt_platform.h"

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
    tolvane::gui::QtPeriodicTimer timer;
    tolvane::gui::QtEventPump pump;
    tolvane::gui::QtRegionalSettings regional;
    tolvane::Platform platform{messages, fileDialog, port, timer, pump, regional};

    tolvane::Form1 form(platform);
    form.onEndProgram = [] { QCoreApplication::exit(0); };
    tolvane::gui::MainWindow window(form);
    messages.setParent(&window);
    fileDialog.setParent(&window);
    window.show();
    return QApplication::exec();
}
