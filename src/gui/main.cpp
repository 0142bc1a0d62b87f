#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "app/form1.h"
#include "files/file_access.h"
#include "gui/app_icon.h"
#include "gui/board_window.h"
#include "gui/command_line.h"
#include "gui/dock_state.h"
#include "gui/file_drops.h"
#include "gui/font_warm_up.h"
#include "gui/help_menu.h"
#include "gui/main_window.h"
#include "gui/plain_shapes_style.h"
#include "gui/profile/robot_profile_dialog.h"
#include "gui/qt_clipboard.h"
#include "gui/qt_file_dialog.h"
#include "gui/qt_platform.h"
#include "gui/qt_questions.h"
#include "gui/recent_files.h"
#include "gui/tool_tips.h"
#include "gui/window_place.h"
#include "qt/device_watch.h"
#include "qt/file_names.h"
#include "qt/qt_autosave_store.h"
#include "qt/routing_port.h"
#include "qt/signal_closer.h"
#include "qt/simulated_port.h"

namespace {

// Runs `then` once the window has been painted for the first time: what the
// first sight of it does not need waits until then.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [then = std::move(then_)] { then(); });
            then_ = nullptr;
        }
        return false;
    }

private:
    std::function<void()> then_;
};

QAction* itemOf(QMenu* menu, const std::string& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromStdString(caption)) return a;
    return nullptr;
}

}  // namespace

// Help, the version and bad arguments are answered before a display is needed.
std::optional<int> answeredWithoutWindow(int argc, char* argv[]) {
    // Told apart without an application, which only the help text needs: a start that shows the
    // window does not make one twice.
    const tolvane::gui::CommandLine first =
        tolvane::gui::CommandLine::parse(tolvane::gui::nameArguments(argc, argv));
    if (!first.exitCode || *first.exitCode == tolvane::gui::CommandLine::kUsageError) return std::nullopt;
    QCoreApplication core(argc, argv);
    const tolvane::gui::CommandLine options = tolvane::gui::CommandLine::parse(QCoreApplication::arguments());
    if (!options.exitCode || *options.exitCode == tolvane::gui::CommandLine::kUsageError) return std::nullopt;
    std::fputs(options.out.toLocal8Bit().constData(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tolvane: standard output: cannot be written: %s\n", std::strerror(errno));
        return tolvane::gui::CommandLine::kUsageError;
    }
    return *options.exitCode;
}

int main(int argc, char* argv[]) {
    tolvane::noteInheritedDescriptors();
    if (const auto done = answeredWithoutWindow(argc, argv)) return *done;
    tolvane::gui::FontWarmUp fonts;
    // Qt takes its own options (-platform, -style) out of the arguments first.
    QApplication app(argc, argv);
    fonts.fillDatabase();
    // Done before the application goes, whatever way the run ends: the thread reads its font database.
    const auto fontsDone = qScopeGuard([&fonts] { fonts.finish(); });
    QApplication::setApplicationName("Tolvane");
    // Settings go to ~/.config/tolvane/Tolvane.conf.
    QApplication::setOrganizationName("tolvane");
    QApplication::setApplicationVersion(tolvane::kVersion);
    QGuiApplication::setDesktopFileName("org.tolvane.Tolvane");
    tolvane::gui::PlainShapesStyle::install();

    // File names are bytes: what is not UTF-8 must reach the file system unchanged.
    const tolvane::gui::CommandLine options =
        tolvane::gui::CommandLine::parse(tolvane::gui::nameArguments(argc, argv));
    if (options.exitCode) {
        std::fputs(options.out.toLocal8Bit().constData(), stdout);
        std::fputs(options.err.toLocal8Bit().constData(), stderr);
        return *options.exitCode;
    }

    QSettings settings;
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
    // A lost device is opened again once it is back; the simulated board is no device to watch.
    tolvane::gui::DeviceWatch deviceWatch([&form] { return form.deviceBack(); });
    form.onWatchForDevice = [&deviceWatch](const std::string& device) {
        return device.find('/') != std::string::npos &&
               deviceWatch.watch(QFile::decodeName(QByteArray::fromStdString(device)));
    };
    tolvane::gui::MainWindow window(form);
    messages.setParent(&window);
    fileDialog.setParent(&window);
    questions.setParent(&window);

    // "Verify After Programming" stays as the user left it.
    static constexpr const char* kVerifyKey = "flash/verifyAfterProgramming";
    form.VerifyAfterProgramming.setChecked(settings.value(kVerifyKey, false).toBool());
    QMenu* advancedMenu =
        window.menuBar()->findChild<QMenu*>(QString::fromStdString(form.Advanced.caption()));
    if (QAction* verify = itemOf(advancedMenu, form.VerifyAfterProgramming.caption()))
        QObject::connect(verify, &QAction::triggered, verify, [&form, &settings] {
            settings.setValue(kVerifyKey, form.VerifyAfterProgramming.checked());
        });
    QMenu* fileMenu = window.menuBar()->findChild<QMenu*>(QString::fromStdString(form.File.caption()));
    auto* recent = new tolvane::gui::RecentFiles(form, fileMenu, itemOf(fileMenu, form.Quit.caption()),
                                                 settings, messages, fileDialog);
    tolvane::gui::installRobotProfiles(window, form, settings, messages, fileDialog);
    new tolvane::gui::HelpMenu(&window);
    new tolvane::gui::FileDrops(
        &window, [&form] { return form.LoadBuffer.enabled() && form.window.enabled(); },
        [recent](const QString& file) { recent->load(file); });
    if (options.simulate) {
        // Owned by its dock; the port outlives the window.
        auto* board = new tolvane::gui::BoardWindow(simulated);
        QDockWidget* dock =
            window.dockBoard(board, tolvane::gui::BoardWindow::kPreferredSize, board->smallestLegibleSize());
        window.addAdvancedItem("Simulated Board", [dock] {
            dock->show();
            dock->raise();
        });
        // The robot's names and limits on the dials.
        board->setRobotProfile(form.robotProfile());
        form.onRobotProfileChanged = [board, &form] { board->setRobotProfile(form.robotProfile()); };
    }
    if ((new tolvane::gui::WindowPlace(&window, settings, tolvane::gui::WindowPlace::kMainWindow))->restore())
        window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    // The docks, "Sequence Chart" among them, open as they were left.
    (new tolvane::gui::DockState(&window, settings))->restore();
    window.show();

    new AfterFirstPaint(&window, [&options, &form, &window, recent] {
        // Drawn and decoded only now: a window shows without its icon for a moment sooner.
        QApplication::setWindowIcon(tolvane::gui::appIcon());
        // The items added since the window was built (recent files, help, the board) get theirs.
        tolvane::gui::giveToolTips(&window);
        // What an earlier run left is offered before a file from the command line replaces it.
        form.offerAutosave();
        if (!options.file.isEmpty()) recent->loadAtStart(options.file);
    });
    // SIGTERM, SIGINT and SIGHUP close the window as its close box does, so a
    // transfer ends through its ending and the board hears the goodbye.
    tolvane::gui::SignalCloser closer([&window, &form] {
        // No question can be answered now: unsaved work goes to the autosave.
        window.closeWithoutAsking();
        // A status that says so when it could not.
        QCoreApplication::exit(form.unsavedWorkKept() ? 0 : tolvane::gui::CommandLine::kWorkNotKept);
    });
    return QApplication::exec();
}
