#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/form1.h"
#include "gui/app_icon.h"
#include "gui/board_window.h"
#include "gui/command_line.h"
#include "gui/main_window.h"
#include "gui/qt_file_dialog.h"
#include "gui/qt_clipboard.h"
#include "gui/qt_platform.h"
#include "gui/qt_questions.h"
#include "qt/qt_autosave_store.h"
#include "qt/routing_port.h"
#include "qt/signal_closer.h"
#include "qt/simulated_port.h"

namespace {

// Right of the main window where it fits, else left of it, else as far right as the screen allows.
QPoint besideOf(const QRect& main, const QSize& size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(main.topLeft(), size);
    const int y = std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() - size.height()));
    if (main.right() + 12 + size.width() <= room.right()) return {main.right() + 12, y};
    if (main.left() - 12 - size.width() >= room.left()) return {main.left() - 12 - size.width(), y};
    return {std::max(room.left(), room.right() - size.width()), y};
}

}  // namespace

// Help, the version and bad arguments are answered before a display is needed.
std::optional<int> answeredWithoutWindow(int argc, char* argv[]) {
    QCoreApplication core(argc, argv);
    const tolvane::gui::CommandLine options = tolvane::gui::CommandLine::parse(QCoreApplication::arguments());
    if (!options.exitCode || *options.exitCode == tolvane::gui::CommandLine::kUsageError) return std::nullopt;
    std::fputs(options.out.toLocal8Bit().constData(), stdout);
    return *options.exitCode;
}

int main(int argc, char* argv[]) {
    if (const auto done = answeredWithoutWindow(argc, argv)) return *done;
    // Qt takes its own options (-platform, -style) out of the arguments first.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tolvane");
    QApplication::setApplicationVersion(tolvane::kVersion);
    QApplication::setWindowIcon(tolvane::gui::appIcon());
    QGuiApplication::setDesktopFileName("org.tolvane.Tolvane");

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
    tolvane::gui::QtClipboard clipboard;
    tolvane::gui::QtQuestions questions;
    tolvane::gui::QtAutosaveStore autosave;
    tolvane::gui::QtPeriodicTimer autosaveTimer;
    tolvane::Platform platform{messages, fileDialog, line,      timer,    pump,
                               regional, clipboard,  questions, autosave, autosaveTimer};

    tolvane::Form1 form(platform);
    form.onEndProgram = [] { QCoreApplication::exit(0); };
    tolvane::gui::MainWindow window(form);
    messages.setParent(&window);
    fileDialog.setParent(&window);
    questions.setParent(&window);
    window.show();
    form.offerAutosave();

    std::unique_ptr<tolvane::gui::BoardWindow> board;
    if (options.simulate) {
        board = std::make_unique<tolvane::gui::BoardWindow>(simulated);
        auto showBoard = [&board, &window] {
            if (!board->isVisible())
                board->move(besideOf(window.frameGeometry(), board->frameGeometry().size()));
            board->show();
            board->raise();
            board->activateWindow();
        };
        window.addAdvancedItem("Simulated Board", showBoard);
        // At start the pair is centred together where the screen is wide enough for both.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            const int both = window.frameGeometry().width() + 12 + board->frameGeometry().width();
            if (both <= room.width()) window.move(room.left() + (room.width() - both) / 2, window.y());
        }
        showBoard();
    }
    // SIGTERM, SIGINT and SIGHUP close the window as its close box does, so a
    // transfer ends through its ending and the board hears the goodbye.
    tolvane::gui::SignalCloser closer([&window] {
        // No question can be answered now: unsaved work goes to the autosave.
        window.closeWithoutAsking();
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
