/*
 * Follows a serial port through being chosen, lost and opened again, with the real QtSerialPort on
 * pseudo-terminals. The first fixture works through the window's port list and replaces the device
 * by hand. The reconnect test runs the board simulator as a process and wires the form to a
 * DeviceWatch, so that the port reopens without the user. The last test uses fakes only, to show
 * that choosing another port ends the wait for the lost one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QTest>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "gui/main_window.h"
#include "gui/port_combo_box.h"
#include "gui/qt_platform.h"
#include "qt/device_watch.h"
#include "support/board_sim_process.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

// The window on the real port: the user picks Comm1 in the list, the board
// is a pseudo-terminal bound to Comm1, and every message is recorded.
class PortChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugBoard();
        window.show();
    }
    void TearDown() override {
        // Closed after the pseudo-terminal, the port would free its number before
        // QSerialPort's lock on it is gone, and a test beside this one could find it "in use".
        port.setPortOpen(false);
        unplugBoard();
        if (terminal_ >= 0) close(terminal_);
    }
    // Opens a fresh pair and binds its name to port 1 again, as the new terminal may be called
    // something else. The terminal's descriptor is kept open alongside the port's own and is
    // released here only when the next pair replaces it.
    void plugBoard() {
        if (terminal_ >= 0) close(terminal_);
        char name[128] = {};
        ASSERT_EQ(openpty(&board_, &terminal_, name, nullptr, nullptr), 0);
        device_ = name;
        port.bindPort(1, QString::fromStdString(device_));
    }
    // Closing the controlling end hangs up the terminal, which the open port sees as its device
    // going away. The descriptor is then marked as gone, so that TearDown does not close a number
    // which may by now belong to another file.
    void unplugBoard() {
        if (board_ >= 0) close(board_);
        board_ = -1;
    }
    // Goes through the open list and the Return key, as a user does, so the combo box's own
    // handling of a choice is run too.
    void pick(int index) {
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->model()->index(index, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
    }

    int board_ = -1;
    int terminal_ = -1;
    std::string device_;
    FakeMessages messages;
    FakeFileDialog fileDialog;
    gui::QtSerialPort port;
    FakeTimer timer;
    FakePump pump;
    FakeRegional regional;
    // The order of these members matters: the platform takes the fakes and the port, the form
    // takes the platform, the window takes the form, and the combo box is looked up in the
    // finished window. They are destroyed the other way round.
    Platform platform{messages, fileDialog, port, timer, pump, regional};
    Form1 form{platform};
    gui::MainWindow window{form};
    gui::PortComboBox* combo = window.findChild<gui::PortComboBox*>("ComboPort");
};

TEST_F(PortChoiceTest, APortLostAndBackIsChosenAgainFromTheSameEntry) {
    ASSERT_NE(combo, nullptr);
    pick(0);
    ASSERT_TRUE(port.portOpen());
    // While the port is open the list is locked; losing the device must unlock it, or the user
    // could not choose again.
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->itemData(0, Qt::ToolTipRole).toString().toStdString(), device_);

    unplugBoard();
    // The loss is noticed through the event loop, so the test keeps it running until the message
    // arrives.
    pumpUntil([&] { return !messages.shown.empty(); });
    EXPECT_FALSE(port.portOpen());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Program");
    EXPECT_TRUE(combo->isEnabled());

    pick(0);  // still unplugged
    EXPECT_FALSE(port.portOpen());
    ASSERT_EQ(messages.shown.size(), 2u);
    // The failed attempt must add a message of its own that names the device; the successful one
    // below adds none, so the count stays at two.
    EXPECT_NE(messages.shown[1].text.find(device_), std::string::npos) << messages.shown[1].text;

    plugBoard();
    pick(0);
    EXPECT_TRUE(port.portOpen());
    EXPECT_EQ(messages.shown.size(), 2u);
}

// An adapter pulled and plugged in again: the simulator's pseudo-terminal goes
// away and a new one comes back under the same name.
TEST(ReconnectTest, TheSameDeviceBackIsOpenedAgainByItself) {
    const TempDir dir;
    const std::string link = (dir / "board").string();
    // The link gives the simulator's terminal a lasting name. The port is bound to that name, so
    // it finds the second simulator although its terminal is a new one.
    auto board = std::make_unique<BoardSimProcess>(QStringList{"--link", QString::fromStdString(link)});
    ASSERT_FALSE(board->device().isEmpty());
    FakeMessages messages;
    FakeFileDialog fileDialog;
    gui::QtSerialPort port;
    port.bindPort(1, QString::fromStdString(link));
    FakeTimer timer;
    FakePump pump;
    FakeRegional regional;
    Platform platform{messages, fileDialog, port, timer, pump, regional};
    Form1 form{platform};
    // The two are wired both ways: the form hands over the name of the lost device through
    // onWatchForDevice, and the watch calls deviceBack when it is time to try again. The result of
    // deviceBack tells the watch whether it is done.
    gui::DeviceWatch watch([&form] { return form.deviceBack(); });
    form.onWatchForDevice = [&watch](const std::string& device) {
        return watch.watch(QString::fromStdString(device));
    };

    form.ComboPort.choose(0);
    ASSERT_TRUE(port.portOpen());
    // Switched on before the loss, so that finding it off after the reconnection means something.
    form.CWButtonMainOnOff.setValue(true);
    ASSERT_TRUE(board->waitForLine("control on"));

    // Destroying the process object ends the simulator, and its terminal goes with it.
    board.reset();
    ASSERT_TRUE(pumpUntil([&] { return !messages.shown.empty(); }, 10000));
    EXPECT_EQ(messages.shown[0].text, "Connection Lost! Comm1 (" + link +
                                          ") is no longer available; it is opened again once it is back.");
    EXPECT_FALSE(port.portOpen());
    EXPECT_TRUE(watch.watching());
    EXPECT_TRUE(form.ComboPort.enabled()) << "meanwhile another port may be chosen";

    board = std::make_unique<BoardSimProcess>(QStringList{"--link", QString::fromStdString(link)});
    ASSERT_FALSE(board->device().isEmpty());
    // Nothing is chosen here: only the watch, run by the event loop, can open the port. The limit
    // is generous because it has to notice the device first.
    ASSERT_TRUE(pumpUntil([&] { return port.portOpen(); }, 20000));
    EXPECT_FALSE(watch.watching());
    EXPECT_FALSE(form.ComboPort.enabled()) << "locked to that device again";
    EXPECT_EQ(form.ComboPort.item(0).toolTip, link + ": opened again after the connection was lost");
    EXPECT_EQ(form.Echo.text(), "Comm1 opened again: " + link);
    EXPECT_FALSE(form.CWButtonMainOnOff.value()) << "as after opening, without PC control";
    EXPECT_EQ(messages.shown.size(), 1u) << "nothing more to say in a box";
    form.CWButtonMainOnOff.setValue(true);
    EXPECT_TRUE(board->waitForLine("control on")) << "the line works again";
}

// Chosen otherwise meanwhile, the lost device is no longer watched for.
TEST(ReconnectTest, AnotherChoiceEndsTheWatch) {
    FakePlatform fakes;
    fakes.port.devices = {{1, "/dev/ttyUSB0"}, {2, "/dev/ttyUSB1"}};
    Form1 form{fakes.platform};
    std::string watched;
    // Stands in for the watch: it notes the device's name and answers true, as if watching had
    // begun.
    form.onWatchForDevice = [&](const std::string& device) {
        watched = device;
        return true;
    };
    form.ComboPort.choose(0);
    ASSERT_TRUE(fakes.port.portOpen());
    fakes.port.unplug();
    EXPECT_EQ(watched, "/dev/ttyUSB0");
    form.ComboPort.choose(1);
    ASSERT_TRUE(fakes.port.portOpen());
    EXPECT_EQ(fakes.port.commPort(), 2);
    // Called by hand, as a late call from the watch would be. It must report that the matter is
    // settled and leave port 2 open, without going back to port 1.
    EXPECT_TRUE(form.deviceBack()) << "nothing left to watch for";
    EXPECT_EQ(fakes.port.commPort(), 2) << "the user's choice stands";
}

}  // namespace
}  // namespace tolvane::test
