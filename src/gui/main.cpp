#include <QApplication>

#include "app/form1.h"
#include "main_window.h"
#include "qt_file_dialog.h"
#include "qt_platform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tolvane");

    tolvane::gui::QtMessageBoxes messages;
    tolvane::gui::QtFileDialog fileDialog;
    tolvane::gui::QtSerialPort port;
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
