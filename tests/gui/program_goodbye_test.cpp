#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "gui/main_window.h"
#include "support/board_sim_process.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

// A display of its own, so a real pointer and keyboard can drive the program.
class XServer {
public:
    XServer() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            return;
        // Away from :0 and the numbers xvfb-run takes, where other programs of the
        // machine may come and go; -displayfd 1 says on stdout when it is ready.
        const int first = 400 + static_cast<int>(QCoreApplication::applicationPid() % 400);
        for (int n = first; n < first + 40 && display_.isEmpty(); ++n) {
            server_.start("Xvfb", {QStringLiteral(":%1").arg(n), "-displayfd", "1", "-screen", "0",
                                   "1280x1024x24", "-nolisten", "tcp"});
            if (!server_.waitForStarted(5000)) return;
            QElapsedTimer clock;
            clock.start();
            while (!server_.canReadLine() && server_.state() == QProcess::Running && clock.elapsed() < 20000)
                server_.waitForReadyRead(100);
            const QString number = QString::fromLatin1(server_.readLine()).trimmed();
            if (!number.isEmpty()) {
                display_ = ":" + number;
            } else {
                // Taken: the server gave up; the next number is tried.
                server_.kill();
                server_.waitForFinished(3000);
            }
        }
    }
    ~XServer() {
        server_.terminate();
        server_.waitForFinished(3000);
    }
    const QString& display() const { return display_; }
    bool alive() const {
        // Looks once more, so a server that has just ended counts as gone.
        server_.waitForFinished(0);
        return !display_.isEmpty() && server_.state() == QProcess::Running;
    }

    // xdotool's output, or nothing when it failed.
    QString xdo(const QStringList& arguments) const {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        tool.setProcessEnvironment(env);
        tool.start("xdotool", arguments);
        if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return {};
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

private:
    mutable QProcess server_;
    QString display_;
};

bool eventually(const std::function<bool()>& condition, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QThread::msleep(20);
    }
    return true;
}

// Where a control of the main window is, relative to the window: the same
// window built here, offscreen, at the size the program's window has.
class Layout {
public:
    explicit Layout(QSize size) {
        window.resize(size);
        window.show();
        QApplication::processEvents();
    }
    QPoint centre(const char* name) {
        auto* w = window.findChild<QWidget*>(name);
        return w ? w->mapTo(&window, w->rect().center()) : QPoint(-1, -1);
    }
    QPoint menu(const std::string& caption) {
        for (QAction* a : window.menuBar()->actions())
            // The bar shows the caption with its mnemonic.
            if (QString(a->text()).remove('&') == QString::fromStdString(caption))
                return window.menuBar()->mapTo(&window, window.menuBar()->actionGeometry(a).center());
        return {-1, -1};
    }
    FakePlatform fakes;
    Form1 form{fakes.platform};
    gui::MainWindow window{form};
};

// The program under its own display, with every port of the list bound to the simulator.
class Program {
public:
    Program(const XServer& x, const QString& device, const TempDir& home) : x_(x) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
        process_.setProcessEnvironment(env);
        QStringList arguments;
        for (int n = 1; n <= kCommPorts; ++n)
            arguments << "--port" << QStringLiteral("%1=%2").arg(n).arg(device);
        process_.start(TOLVANE_PROGRAM, arguments);
        if (!process_.waitForStarted(5000)) return;
        pid_ = QString::number(process_.processId());
        eventually([this] {
            return !(window_ = x_.xdo({"search", "--onlyvisible", "--pid", pid_})).isEmpty();
        });
        window_ = window_.section('\n', 0, 0);
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    bool started() const { return !window_.isEmpty(); }
    // For a failure's message: what became of the program.
    std::string describe() {
        process_.waitForReadyRead(0);
        return "pid " + pid_.toStdString() +
               (process_.state() == QProcess::NotRunning
                    ? ", ended with " + std::to_string(process_.exitCode())
                    : ", running") +
               "; it said: " + QString::fromLocal8Bit(process_.readAllStandardError()).toStdString() +
               "; visible windows: " + x_.xdo({"search", "--onlyvisible", "--pid", pid_}).toStdString() +
               "; all its windows: " + x_.xdo({"search", "--pid", pid_}).toStdString() + "; the display " +
               x_.display().toStdString() + (x_.alive() ? " is up" : " is gone");
    }
    QSize size() const {
        const QString shape = x_.xdo({"getwindowgeometry", "--shell", window_});
        int w = 0, h = 0;
        for (const QString& line : shape.split('\n')) {
            if (line.startsWith("WIDTH=")) w = line.mid(6).toInt();
            if (line.startsWith("HEIGHT=")) h = line.mid(7).toInt();
        }
        return {w, h};
    }
    void click(QPoint at) {
        x_.xdo({"mousemove", "--window", window_, QString::number(at.x()), QString::number(at.y()), "click",
                "1"});
    }
    // A click that opens a popup (a list, a menu), and the keys once it shows.
    bool clickThenKeys(QPoint at, const QStringList& keys) {
        click(at);
        if (!eventually([this] { return windows() > 1; })) return false;
        x_.xdo(QStringList{"key"} + keys);
        return true;
    }
    void keys(const QStringList& keys) { x_.xdo(QStringList{"key"} + keys); }
    QString title() const { return x_.xdo({"getwindowname", window_}); }
    int windows() const {
        return static_cast<int>(x_.xdo({"search", "--onlyvisible", "--pid", pid_}).split('\n').size());
    }
    QProcess& process() { return process_; }

private:
    const XServer& x_;
    QProcess process_;
    QString pid_;
    QString window_;
};

bool sawAfter(BoardSimProcess& sim, const std::string& line, const std::string& after) {
    const auto texts = sim.texts();
    bool seen = false;
    for (const std::string& t : texts) {
        if (t == after) seen = true;
        if (seen && t == line) return true;
    }
    return false;
}

// For a failure's message: what became of the program and what the board heard.
std::string state(Program& program, BoardSimProcess& sim) {
    std::string heard;
    for (const std::string& t : sim.texts()) heard += (heard.empty() ? "" : ", ") + t;
    return program.describe() + "; the board heard: " + heard;
}

// The program on a display that is there: a server that went away under the
// test (another process may end it) is started afresh, and the start tried again.
std::unique_ptr<Program> startOn(std::unique_ptr<XServer>& x, const QString& device, const TempDir& home) {
    std::unique_ptr<Program> program;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!x || !x->alive()) x = std::make_unique<XServer>();
        program = std::make_unique<Program>(*x, device, home);
        if (program->started() || x->alive()) break;
    }
    return program;
}

// File > Quit, Ctrl+Q and the signals all end the program only once the board
// has heard that the PC lets go, also in the middle of a wait for the board.
TEST(ProgramGoodbyeTest, EveryWayOutSendsControlOffBeforeTheProgramEnds) {
    auto x = std::make_unique<XServer>();
    if (x->display().isEmpty()) GTEST_SKIP() << "needs Xvfb and xdotool";
    enum class Way { Quit, CtrlQ, Term, Int, Hup };
    struct Case {
        const char* what;
        Way way;
        bool duringWait;
    };
    for (const Case& c : {Case{"File > Quit", Way::Quit, false}, Case{"Ctrl+Q", Way::CtrlQ, false},
                          Case{"SIGTERM", Way::Term, false}, Case{"SIGINT", Way::Int, false},
                          Case{"SIGHUP", Way::Hup, false}, Case{"Ctrl+Q during an erase", Way::CtrlQ, true},
                          Case{"SIGTERM during an erase", Way::Term, true}}) {
        SCOPED_TRACE(c.what);
        const TempDir home;
        BoardSimProcess sim(c.duringWait ? QStringList{"--no-ack"} : QStringList{});
        ASSERT_FALSE(sim.device().isEmpty());
        const auto started = startOn(x, sim.device(), home);
        Program& program = *started;
        ASSERT_TRUE(program.started()) << program.describe();
        Layout layout(program.size());

        // The user picks a port and takes control.
        ASSERT_TRUE(program.clickThenKeys(layout.centre("ComboPort"), {"Return"})) << state(program, sim);
        ASSERT_TRUE(sim.waitForLine("device opened", 0, 20000)) << state(program, sim);
        program.click(layout.centre("CWButtonMainOnOff"));
        ASSERT_TRUE(sim.waitForLine("control on", 0, 20000)) << state(program, sim);
        if (c.duringWait) {
            // "Flash Progr" is the first item of "Advanced".
            ASSERT_TRUE(
                program.clickThenKeys(layout.menu(layout.form.Advanced.caption()), {"Down", "Return"}))
                << state(program, sim);
            layout.form.FreshProg.click();
            QApplication::processEvents();
            ASSERT_TRUE(eventually([&] {
                program.click(layout.centre("CommandErase"));
                return sim.waitForLine("erase", 0, 1000).has_value();
            })) << state(program, sim);
        }
        sim.clearLines();

        const auto pid = static_cast<pid_t>(program.process().processId());
        switch (c.way) {
            case Way::Quit:
                // Quit is the last item of "File".
                ASSERT_TRUE(program.clickThenKeys(layout.menu(layout.form.File.caption()), {"Up", "Return"}))
                    << state(program, sim);
                break;
            case Way::CtrlQ:
                program.keys({"ctrl+q"});
                break;
            case Way::Term:
                ::kill(pid, SIGTERM);
                break;
            case Way::Int:
                ::kill(pid, SIGINT);
                break;
            case Way::Hup:
                ::kill(pid, SIGHUP);
                break;
        }
        ASSERT_TRUE(program.process().waitForFinished(20000)) << state(program, sim);
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), 0) << state(program, sim);
        ASSERT_TRUE(sim.waitForLine("device closed", 0, 20000)) << state(program, sim);
        EXPECT_TRUE(sawAfter(sim, "device closed", "control off"))
            << "the board heard the goodbye first; " << state(program, sim);
    }
}

// A signal cannot wait for an answer: the changes go to the autosave, and an
// exit status says so when the data folder would not take them.
TEST(ProgramGoodbyeTest, ASignalsEndSaysWhetherTheUnsavedWorkWasKept) {
    auto x = std::make_unique<XServer>();
    if (x->display().isEmpty()) GTEST_SKIP() << "needs Xvfb and xdotool";
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "kept" : "the slot takes nothing");
        const TempDir home;
        const std::filesystem::path slot = home / "data" / "tolvane" / "Tolvane" / "autosave-0.dat";
        // A folder where the file should go: nothing can be written there, even by root.
        if (!writable) std::filesystem::create_directories(slot);
        BoardSimProcess sim;
        const auto started = startOn(x, sim.device(), home);
        Program& program = *started;
        ASSERT_TRUE(program.started()) << program.describe();
        Layout layout(program.size());
        program.click(layout.centre("CommandAdd"));
        // The title's mark says the step is there.
        ASSERT_TRUE(eventually([&] { return program.title().contains('*'); }));
        ::kill(static_cast<pid_t>(program.process().processId()), SIGTERM);
        ASSERT_TRUE(program.process().waitForFinished(20000));
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), writable ? 0 : 3);
        EXPECT_EQ(std::filesystem::is_regular_file(slot), writable);
    }
}

}  // namespace
}  // namespace tolvane::test
