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
#include "support/event_loop.h"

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
    void plugBoard() {
        if (terminal_ >= 0) close(terminal_);
        char name[128] = {};
        ASSERT_EQ(openpty(&board_, &terminal_, name, nullptr, nullptr), 0);
        device_ = name;
        port.bindPort(1, QString::fromStdString(device_));
    }
    void unplugBoard() {
        if (board_ >= 0) close(board_);
        board_ = -1;
    }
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
    Platform platform{messages, fileDialog, port, timer, pump, regional};
    Form1 form{platform};
    gui::MainWindow window{form};
    gui::PortComboBox* combo = window.findChild<gui::PortComboBox*>("ComboPort");
};

TEST_F(PortChoiceTest, APortLostAndBackIsChosenAgainFromTheSameEntry) {
    ASSERT_NE(combo, nullptr);
    pick(0);
    ASSERT_TRUE(port.portOpen());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->itemData(0, Qt::ToolTipRole).toString().toStdString(), device_);

    unplugBoard();
    pumpUntil([&] { return !messages.shown.empty(); });
    EXPECT_FALSE(port.portOpen());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Program");
    EXPECT_TRUE(combo->isEnabled());

    pick(0);  // still unplugged
    EXPECT_FALSE(port.portOpen());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[1].text.find(device_), std::string::npos) << messages.shown[1].text;

    plugBoard();
    pick(0);
    EXPECT_TRUE(port.portOpen());
    EXPECT_EQ(messages.shown.size(), 2u);
}

}  // namespace
}  // namespace tolvane::test
