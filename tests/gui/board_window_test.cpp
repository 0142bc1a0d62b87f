/*
 * Checks the window that shows the simulated board: horns, frame list, status labels, fault boxes
 * and tooltips. The tests work the SimulatedPort directly, with no main window involved, and read
 * the result from the window's widgets. Most go through send(), which hands bytes to the port and
 * runs the event loop until the window has caught up. Where the board changes without a frame
 * being sent, a test calls refresh() itself or sends something afterwards.
 */
#include "gui/board_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSet>
#include <cstdlib>
#include <functional>
#include <string>

#include "gui/board_view.h"
#include "link/board_protocol.h"
#include "link/flash_image.h"
#include "qt/simulated_port.h"
#include "support/event_loop.h"

namespace tolvane::gui {
namespace {

using test::pumpFor;
using test::pumpUntil;

// Looks at every pixel and counts the distinct values. A window painted in one colour gives 1,
// which is how the screenshot test knows a blank one.
std::size_t colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y));
    return static_cast<std::size_t>(seen.size());
}

class BoardWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        port.setPaced(false);
        port.setSettings(board::kLineSettings);
        port.setPortOpen(true);
        window.show();
    }
    // Sends the bytes and waits until the window has drawn what they did.
    void send(const std::vector<std::uint8_t>& bytes) {
        // Done when the newest row equals the last line of the board's log. The row is tested for
        // null first because the list starts empty, and the frame count is tested before back()
        // because the log does too. Rows are compared by text, so the wait tells a new frame from
        // the one before only if they read differently. A failed ASSERT leaves this helper, not
        // the test that called it.
        port.output(bytes);
        const std::uint64_t frames = port.framesLogged();
        ASSERT_TRUE(pumpUntil([&] {
            return window.frames()->item(0) && frames > 0 &&
                   window.frames()->item(0)->text().toStdString() == port.board().log().back();
        }));
    }
    std::string label(const char* name) { return window.findChild<QLabel*>(name)->text().toStdString(); }
    std::string frame(int row) { return window.frames()->item(row)->text().toStdString(); }
    QCheckBox* box(const QString& text) {
        // Matches the accessible name, not the object name; a name that no box has gives null.
        for (QCheckBox* b : window.findChildren<QCheckBox*>())
            if (b->accessibleName() == text) return b;
        return nullptr;
    }

    // Declared before the window that is built on it, and so destroyed after it.
    SimulatedPort port;
    BoardWindow window{port};
};

TEST_F(BoardWindowTest, APositionFrameTurnsThatHornAndNoOther) {
    struct Case {
        int channel;
        std::uint8_t position;
        double angle;
        const char* text;
    };
    // The angle is (position - 128) / 2: 200 gives 36, 255 gives 63.5 and 0 gives -64, the two
    // ends of the range. The channels include the first and the last.
    for (const Case& c :
         {Case{3, 200, 36, "200 \u00B7 36 \u00B0"}, Case{11, 255, 63.5, "255 \u00B7 63.5 \u00B0"},
          Case{0, 0, -64, "0 \u00B7 -64 \u00B0"}}) {
        SCOPED_TRACE(c.channel);
        // The next channel serves as the witness that nothing else moved. The remainder wraps
        // round, so the last channel is compared with channel 0.
        const double before = window.view()->shownAngle((c.channel + 1) % kChannels);
        send({board::positionCode(c.channel), c.position});
        EXPECT_EQ(window.view()->shownAngle(c.channel), c.angle);
        EXPECT_EQ(window.view()->numberText(c.channel).toStdString(), c.text);
        EXPECT_EQ(window.view()->shownAngle((c.channel + 1) % kChannels), before);
    }
}

TEST_F(BoardWindowTest, FramesAreListedNewestFirstAndBounded) {
    send({board::kEraseFrame});
    send({board::positionCode(3), 200});
    ASSERT_EQ(window.frames()->count(), 2);
    EXPECT_EQ(frame(0), "position ch 3 = 200");
    EXPECT_EQ(frame(1), "erase");

    std::vector<std::uint8_t> many;
    // The last frame has i = 299, and 299 % 256 = 43; the one before it has 42. With the two
    // frames above, 302 were sent, so the count matches kLogLines only if old rows are dropped.
    for (int i = 0; i < 300; ++i) many.insert(many.end(), {board::positionCode(5), std::uint8_t(i % 256)});
    send(many);
    EXPECT_EQ(window.frames()->count(), int(sim::Board::kLogLines));
    EXPECT_EQ(frame(0), "position ch 5 = 43");
    EXPECT_EQ(frame(1), "position ch 5 = 42");
}

TEST_F(BoardWindowTest, StatusShowsControlPlayerAndFlash) {
    SequenceStore store;
    store.SeqStepCount[2] = 3;
    // Steps of the longest duration keep the player at step 0 while the labels are read.
    store.SeqData[2].Durations.fill(kMaxStoredDuration);
    port.board().loadFlash(store);
    send({board::kControlOnFrame, board::kEmuStartFrame, 2});
    EXPECT_EQ(label("PcControl"), "PC control: on");
    EXPECT_EQ(label("Player"), "Playing sequence 2, step 0");
    const auto* bar = window.findChild<QProgressBar*>("FlashUsed");
    // Three steps take 42 bytes, which makes 14 for each.
    EXPECT_EQ(bar->value(), 3 * kBytesPerStep);
    EXPECT_EQ(bar->text().toStdString(), "42 of 24064 bytes");
    EXPECT_EQ(label("Steps_2"), "2: 3");

    send({board::kEmuStopFrame, board::kEraseFrame, board::kControlOffFrame});
    EXPECT_EQ(label("PcControl"), "PC control: off");
    EXPECT_EQ(label("Player"), "Not playing");
    EXPECT_EQ(bar->text().toStdString(), "Erased");

    // Programming broken off after one step: what the flash holds, not what it was to hold.
    std::vector<std::uint8_t> program = programHeader(tableOf(store));
    // The header announces three steps, or 42 bytes, but only one step of 14 bytes follows. The
    // board is left in the middle of programming, and the bar has to count what arrived.
    program.resize(program.size() + kBytesPerStep, 7);
    send(program);
    EXPECT_EQ(bar->value(), kBytesPerStep);
    EXPECT_EQ(bar->text().toStdString(), "14 of 42 bytes written");
}

TEST_F(BoardWindowTest, EachFaultBoxSwitchesItsFault) {
    struct Case {
        const char* text;
        std::function<bool()> on;
    };
    // A reference, so that the checks below see what a click has changed.
    const sim::BoardSettings& settings = port.board().settings();
    // Comparing wrongAck with 0 is true only when it holds a value and that value is 0; when it is
    // empty the comparison is false. Unplugging must also close the port, so that case asks for
    // both.
    for (const Case& c : {Case{"No acknowledgement", [&] { return settings.neverAck; }},
                          Case{"Wrong acknowledgement", [&] { return settings.wrongAck == 0; }},
                          Case{"Unplugged", [&] { return port.unplugged() && !port.portOpen(); }}}) {
        SCOPED_TRACE(c.text);
        QCheckBox* b = box(c.text);
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_TRUE(c.on());
        // The second click takes the fault away again, so the next case starts from a board
        // without it.
        b->click();
        EXPECT_FALSE(c.on());
    }
    EXPECT_FALSE(settings.wrongAck.has_value());
    // Plugging in does not have to open the port by itself, but opening it must work again.
    port.setPortOpen(true);
    EXPECT_TRUE(port.portOpen());
}

// A screen reader switches a box by the accessibility bus's Toggle action, without a click.
TEST_F(BoardWindowTest, EachFaultBoxSetsItsFaultFromTheAccessibilityBus) {
    const sim::BoardSettings& settings = port.board().settings();
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"No acknowledgement", [&] { return settings.neverAck; }},
        {"Wrong acknowledgement", [&] { return settings.wrongAck == 0; }},
        {"Unplugged", [&] { return port.unplugged(); }}};
    for (const auto& [text, on] : cases) {
        SCOPED_TRACE(text);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box(text));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->actionInterface(), nullptr);
        a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // Brings the window in line with the board, so the state checked next is the board's and
        // not just that of the press.
        window.refresh();
        EXPECT_TRUE(on());
        EXPECT_TRUE(a->state().checked) << "shows what the board holds";
        a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        window.refresh();
        EXPECT_FALSE(on());
        EXPECT_FALSE(a->state().checked);
    }
}

TEST_F(BoardWindowTest, StepCountsAreReadWithTheirNumbersAndEveryControlHasATooltip) {
    // Reads the accessible name, which is worded differently from the label: where the screen has
    // "2: 3", a reader hears the number of the sequence and its steps in words.
    auto read = [this](int seq) {
        return QAccessible::queryAccessibleInterface(
                   window.findChild<QLabel*>(QStringLiteral("Steps_%1").arg(seq)))
            ->text(QAccessible::Name)
            .toStdString();
    };
    SequenceStore store;
    // 12, 1 and the untouched 0 cover the plural, the singular and the empty sequence.
    store.SeqStepCount[3] = 12;
    store.SeqStepCount[4] = 1;
    port.board().loadFlash(store);
    window.refresh();
    EXPECT_EQ(read(3), "Sequence 3: 12 steps");
    EXPECT_EQ(read(4), "Sequence 4: 1 step");
    EXPECT_EQ(read(5), "Sequence 5: 0 steps");
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Widgets without an object name are passed over.
        if (!(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
              qobject_cast<QProgressBar*>(w) || qobject_cast<QListWidget*>(w)) ||
            w->objectName().isEmpty())
            continue;
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
    }
}

TEST_F(BoardWindowTest, AHiddenWindowCatchesUpWhenShownAgain) {
    window.close();
    port.output({board::positionCode(7), 0});
    // Gives the closed window its chance to handle the frame. After show() no events are run, so
    // showing alone has to bring the view up to date.
    QCoreApplication::processEvents();
    window.show();
    EXPECT_EQ(window.view()->shownAngle(7), -64);
}

// The window as a person sees it at its default, smallest and a large size:
// drawn whole at each, with the horns where the board holds them.
// TOLVANE_SCREENSHOTS=dir saves the pictures as well.
TEST_F(BoardWindowTest, ScreenshotsShowTheBoardAtEverySize) {
    const char* dir = std::getenv("TOLVANE_SCREENSHOTS");
    SequenceStore store;
    // Gives 10, 24 and 45 steps, so the three filled sequences differ in the picture.
    for (int seq : {0, 2, 5}) store.SeqStepCount[seq] = static_cast<std::int16_t>(10 + 7 * seq);
    // Spreads the horns over their range; the largest value, 11 * 23 = 253, still fits a byte.
    for (int ch = 0; ch < kChannels; ++ch) store.SeqData[2].Positions[0][ch] = std::uint8_t(ch * 23);
    store.SeqData[2].Durations.fill(kMaxStoredDuration);
    port.board().loadFlash(store);
    send({board::kControlOnFrame, board::kEmuStartFrame, 2});
    // The player is stopped before single horns are moved, so it cannot move them again.
    send({board::kEmuStopFrame, board::positionCode(3), 200, board::positionCode(11), 255});
    // All three sizes are read before the first resize, so "default" is the size the window opened
    // with.
    for (const auto& [name, size] : {std::pair{"default", window.size()},
                                     {"small", window.minimumSize()},
                                     {"large", QSize(1280, 860)}}) {
        SCOPED_TRACE(name);
        window.resize(size);
        // A resize may take effect only after events have run, so the picture waits for it.
        ASSERT_TRUE(pumpUntil([&] { return window.size() == size; }))
            << window.width() << "x" << window.height();
        const QImage shot = window.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        // The picture is in device pixels: at a ratio of 2, a window of 1280 x 860 gives 2560 x
        // 1720.
        EXPECT_EQ(shot.size(), size * shot.devicePixelRatio());
        EXPECT_GT(colours(shot), 1u) << "a blank window";
        if (dir) {
            EXPECT_TRUE(shot.save(QStringLiteral("%1/board_%2.png").arg(dir, name)));
        }
    }
    // A horn that turns is drawn turned.
    const QImage before = window.view()->grab().toImage();
    // Channel 3 stood at 200, so it swings from 36 to -64 degrees.
    send({board::positionCode(3), 0});
    EXPECT_NE(window.view()->grab().toImage(), before);
}

}  // namespace
}  // namespace tolvane::gui
