#include <QApplication>

#include "app/form1.h"
#include "main_window.h"
#include "qt_platform.h"

namespace {

// Until the file commands bring their dialog, every dialog is a cancel.
class PendingFileDialog : public tolvane::FileDialog {
public:
    std::optional<std::string> showSave(const tolvane::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> showOpen(const tolvane::FileDialogRequest&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tolvane");

    tolvane::gui::QtMessageBoxes messages;
    PendingFileDialog fileDialog;
    tolvane::gui::QtSerialPort port;
    tolvane::gui::QtPeriodicTimer timer;
    tolvane::gui::QtEventPump pump;
    tolvane::gui::QtRegionalSettings regional;
    tolvane::Platform platform{messages, fileDialog, port, timer, pump, regional};

    tolvane::Form1 form(platform);
    form.onEndProgram = [] { QCoreApplication::exit(0); };
    tolvane::gui::MainWindow window(form);
    messages.setParent(&window);
    window.show();
    return QApplication::exec();
}
