/*
 * Drives the form's controls and a fake serial port, and checks the bytes that reach the line, the
 * texts in the boxes and the messages shown. A typical test opens the port, acts on a control,
 * then takes the written bytes with sent(), so each check covers what was written since the one
 * before. Replies go the other way: the fake port receives bytes and the form turns them into echo
 * text or into an acknowledgement in the shared transfer state. Two tests build their own link on
 * the fake port, to check the wait for a reply and what happens to frames while the line is busy.
 */
#include <gtest/gtest.h>

#include "fakes/form_fixture.h"
#include "model/user_texts.h"

namespace tolvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class LinkTest : public FormTest {
protected:
    // Drops the bytes recorded up to the end of opening, so a test sees what its own actions send.
    // A failed ASSERT returns from this helper, not from the test that called it.
    void openPort(int entry = 0) {
        f().ComboPort.choose(entry);
        ASSERT_TRUE(fakes.port.open);
        fakes.port.written.clear();
    }
    // Taking the bytes also empties the record, so a frame is checked once and an unexpected extra
    // one turns up in the next check.
    Bytes sent() {
        Bytes out = fakes.port.written;
        fakes.port.written.clear();
        return out;
    }
    // Joins title and text, so comparing the list checks wording, number and order of the messages
    // at once.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : fakes.messages.shown) out.push_back(m.title + ": " + m.text);
        return out;
    }
    // Types text into a box as keys, each judged by the handler, then Enter.
    void type(int box, const std::string& keys) {
        // Works on a copy and stores it after the last key, so the handler judges each key against
        // the text the box held before typing. A key for which keyPress returns 0 is left out. The
        // caller then commits with keyPress(13) or lostFocus().
        std::string text = f().Text1[box].text();
        for (char k : keys)
            if (f().Text1[box].keyPress(k) != 0) text.push_back(k);
        f().Text1[box].setText(text);
    }
};

TEST_F(LinkTest, ChoosingAPortOpensItAtTheLineSettingsAndLocksTheChoice) {
    fakes.port.waiting = {1, 2, 3};
    f().ComboPort.choose(2);
    EXPECT_TRUE(fakes.port.open);
    // List entries count from 0 and ports from 1, so entry 2 opens port 3.
    EXPECT_EQ(fakes.port.commPort(), 3);
    EXPECT_EQ(fakes.port.settings, "9600,N,8,2");
    EXPECT_GE(fakes.port.inBufferSize, 66 + 24064);
    EXPECT_TRUE(fakes.port.waiting.empty()) << "stale bytes are dropped at open";
    EXPECT_EQ(fakes.port.inputLen, 1);
    EXPECT_EQ(fakes.port.rThreshold, 1);
    EXPECT_FALSE(f().ComboPort.enabled());
    // The list is disabled by now, so this choice must change nothing.
    f().ComboPort.choose(1);
    EXPECT_EQ(fakes.port.commPort(), 3) << "a second choice is impossible";
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(LinkTest, AFailedOpenNamesEntryDeviceAndReasonAndLeavesTheChoiceOpen) {
    struct Case {
        PortFailure failure;
        std::string message;
    };
    // Each case chooses entry 1, hence Comm2 in the texts. Without a device path the message
    // leaves out the brackets, and a permission failure without a group name falls back to the
    // general wording.
    for (const Case& c : {
             Case{{PortFailure::Kind::NoPort, "", "no serial device", ""},
                  "Program: Impossible to open Comm2: no serial port is connected for it!"},
             Case{{PortFailure::Kind::NoDevice, "/dev/ttyUSB0", "no such device", ""},
                  "Program: Impossible to open Comm2 (/dev/ttyUSB0): no such device!"},
             Case{{PortFailure::Kind::Permission, "/dev/ttyUSB0", "permission denied", "dialout"},
                  "Program: Impossible to open Comm2 (/dev/ttyUSB0): permission denied! Your user must be in "
                  "the "
                  "group dialout, which owns the device."},
             Case{{PortFailure::Kind::Permission, "/dev/ttyACM0", "permission denied", ""},
                  "Program: Impossible to open Comm2 (/dev/ttyACM0): permission denied! Your user must be in "
                  "the "
                  "group that owns the device (usually dialout)."},
         }) {
        restart();
        fakes.messages.shown.clear();
        fakes.port.openSucceeds = false;
        // The failure has to be in place before choose(), because the port is opened inside that
        // call.
        fakes.port.failure = c.failure;
        f().ComboPort.choose(1);
        EXPECT_FALSE(fakes.port.open);
        EXPECT_TRUE(f().ComboPort.enabled());
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    }
    // The same entry again, once the device is there.
    fakes.port.openSucceeds = true;
    // Entry 1 was chosen before and failed, so this checks that choosing an unchanged entry tries
    // again instead of being passed over.
    f().ComboPort.choose(1);
    EXPECT_TRUE(fakes.port.open);
    EXPECT_FALSE(f().ComboPort.enabled());
}

TEST_F(LinkTest, EachEntrysToolTipNamesItsDeviceAsTheListOpens) {
    // Looking the ports up takes a while, so the window does not before it is used.
    EXPECT_EQ(f().ComboPort.item(0).toolTip, "");
    f().ComboPort.dropDown();
    EXPECT_EQ(f().ComboPort.item(0).toolTip, "/dev/ttyUSB0");
    EXPECT_EQ(f().ComboPort.item(2).toolTip, "Comm3: no serial port");
    // The devices are keyed by port number, so key 3 belongs to entry 2. The new path shows after
    // the next dropDown(), so a lookup must not be kept from one opening of the list to the next.
    fakes.port.devices[3] = "/dev/ttyACM0";
    f().ComboPort.dropDown();
    EXPECT_EQ(f().ComboPort.item(2).toolTip, "/dev/ttyACM0");
}

TEST_F(LinkTest, ALostDeviceIsToldOnceAndThePortCanBeChosenAgain) {
    openPort();
    fakes.port.unplug();
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Program: Connection Lost! Comm1 (/dev/ttyUSB0) is no longer "
                                       "available; choose the port again once it is back."});
    EXPECT_TRUE(f().ComboPort.enabled());
    // With the link down neither control writes a byte; the toggle also falls back to off and says
    // why.
    f().CWSlide1[0].setValue(10);
    f().CWButtonMainOnOff.press();
    EXPECT_TRUE(fakes.port.written.empty());
    EXPECT_FALSE(f().CWButtonMainOnOff.value());
    EXPECT_EQ(fakes.messages.shown.back().text, texts::kNoConnection);

    f().ComboPort.choose(0);
    EXPECT_TRUE(fakes.port.open);
    // A value other than the 10 set while the link was down, so the slider really changes and has
    // something to send.
    f().CWSlide1[0].setValue(11);
    EXPECT_EQ(sent(), (Bytes{8, 11}));
}

// A frame is the channel's code followed by the position. In these cases the code is 8 + channel
// for 0, 3 and 4, and 32 + channel for 8, 9 and 11. The offset box holds position - 128 and the
// angle box, twelve places on, half of that: position 200 on channel 3 sends 11, 200 and shows 72
// and 36 degrees.
TEST_F(LinkTest, SlidersSendTheirPositionAndRewriteBothBoxes) {
    openPort();
    struct Case {
        int channel;
        int value;
        Bytes frame;
        std::string offset;
        std::string angle;
    };
    for (const Case& c : {
             Case{3, 200, {11, 200}, "72", "36 \u00B0"},
             Case{9, 0, {41, 0}, "-128", "-64 \u00B0"},
             Case{0, 0, {8, 0}, "-128", "-64 \u00B0"},
             Case{11, 255, {43, 255}, "127", "63.5 \u00B0"},
             Case{4, 129, {12, 129}, "1", "0.5 \u00B0"},
         }) {
        f().CWSlide1[c.channel].setValue(c.value);
        EXPECT_EQ(sent(), c.frame) << c.channel;
        EXPECT_EQ(f().Text1[c.channel].text(), c.offset);
        EXPECT_EQ(f().Text1[c.channel + 12].text(), c.angle);
    }
    // Moves channel 8 off centre and drops that frame, so that going to 128 is a real change.
    f().CWSlide1[8].setValue(0);
    sent();
    f().CWSlide1[8].setValue(128);
    EXPECT_EQ(sent(), (Bytes{40, 128}));
}

TEST_F(LinkTest, OffsetBoxesFilterKeysAndCommitOnEnterAndOnLeaving) {
    openPort();
    struct Case {
        std::string typed;
        bool byLeaving;
        std::string text;
        int slider;
    };
    // The committed number is cut to -128..127 and the slider takes it plus 128: "200" becomes 127
    // and 255, "-300" becomes -128 and 0, "-5" puts the slider at 123. Text without a usable
    // number, such as "-" or "5-3", ends as 0 with the slider at 128.
    for (const Case& c : {
             Case{"200", false, "127", 255},
             Case{"-300", false, "-128", 0},
             Case{"", false, "0", 128},
             Case{"-5", true, "-5", 123},
             Case{"1a2.+", false, "12", 140},
             Case{"-", false, "0", 128},
             Case{"5-3", false, "0", 128},
         }) {
        // The slider comes first because moving it rewrites the box, which must be empty before
        // typing starts.
        f().CWSlide1[2].setValue(128);
        f().Text1[2].setText("");
        type(2, c.typed);
        if (c.byLeaving)
            f().Text1[2].lostFocus();
        else
            f().Text1[2].keyPress(13);
        EXPECT_EQ(f().Text1[2].text(), c.text) << c.typed;
        EXPECT_EQ(f().CWSlide1[2].value(), c.slider) << c.typed;
    }
    // Pasted text keeps the slider where it was and the box shows its value again.
    f().CWSlide1[2].setValue(100);
    // setText bypasses the key filter, as pasting does. A slider kept at 100 reads 100 - 128 =
    // -28, which can't be mistaken for the 0 of a centred one.
    f().Text1[2].setText("abc");
    f().Text1[2].keyPress(13);
    EXPECT_EQ(f().CWSlide1[2].value(), 100);
    EXPECT_EQ(f().Text1[2].text(), "-28");

    sent();
    f().Text1[2].setText("");
    type(2, "200");
    f().Text1[2].keyPress(13);
    // The cut value goes out as a single frame, with no extra one for the text being corrected.
    EXPECT_EQ(sent(), (Bytes{10, 255}));
    EXPECT_EQ(f().Text1[14].text(), "63.5 \u00B0");

    // The angle boxes take no keyboard input, so Backspace (8) and Enter (13) are swallowed as
    // well.
    for (int key : {int{'1'}, int{'-'}, 8, 13, int{'x'}}) EXPECT_EQ(f().Text1[14].keyPress(key), 0) << key;
    EXPECT_EQ(f().Text1[2].keyPress('x'), 0);
    EXPECT_EQ(f().Text1[2].keyPress('7'), '7');
}

TEST_F(LinkTest, ResetCentresEverySliderInChannelOrder) {
    openPort();
    // Moves three channels to 0, 50 and 110. The reset must then send frames for these three
    // alone, so a slider already at its centre sends nothing.
    for (int c : {0, 5, 11}) f().CWSlide1[c].setValue(c * 10);
    sent();
    f().CommandUpdate.click();
    EXPECT_EQ(sent(), (Bytes{8, 128, 13, 128, 43, 128}));
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(f().Text1[c].text(), "0");
        EXPECT_EQ(f().Text1[c + 12].text(), "0 \u00B0");
    }
}

TEST_F(LinkTest, WithThePortClosedNothingIsSentAndOnlyTheToggleComplains) {
    f().CWSlide1[1].setValue(10);
    f().CommandUpdate.click();
    // Boxes and sliders keep working together without a link: offset 5 puts the slider at 5 + 128
    // = 133.
    f().Text1[3].setText("5");
    f().Text1[3].keyPress(13);
    // Hidden buttons: their handlers run as the program runs them.
    f().CommandStart.onClick();
    f().CommandStop.onClick();
    f().Resetting.click();
    f().Quit.click();
    EXPECT_TRUE(fakes.port.written.empty());
    EXPECT_EQ(f().Text1[3].text(), "5");
    EXPECT_EQ(f().CWSlide1[3].value(), 133);
    EXPECT_TRUE(fakes.messages.shown.empty());

    f().CWButtonMainOnOff.press();
    EXPECT_FALSE(f().CWButtonMainOnOff.value());
    EXPECT_EQ(messages(), std::vector<std::string>{"Program: No Connection Available!"});
}

TEST_F(LinkTest, PcControlToggleSendsOnAndOff) {
    openPort();
    f().CWButtonMainOnOff.press();
    EXPECT_EQ(sent(), Bytes{1});
    f().CWButtonMainOnOff.press();
    EXPECT_EQ(sent(), Bytes{0});
}

TEST_F(LinkTest, MenuResetSendsResetAndSwitchesTheTogglesOff) {
    openPort();
    // Switched on beforehand, so that finding the toggle off after the reset proves something.
    f().CWButtonMainOnOff.press();
    sent();
    f().Resetting.click();
    // The reset byte 17 goes first, then the 0 that the toggle sends when it is switched off.
    EXPECT_EQ(sent(), (Bytes{17, 0}));
    EXPECT_FALSE(f().CWButtonMainOnOff.value());
    EXPECT_FALSE(f().CWButtonRealEmu.value());
    EXPECT_FALSE(f().CWButtonEmuPC.value());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(LinkTest, IdleBytesGoToEchoAndWrongAcknowledgementsShowError) {
    openPort();
    // Both bytes come in one delivery and the box ends with the later one, shown as a number and
    // not as a character.
    fakes.port.receive({65, 255});
    EXPECT_EQ(f().Echo.text(), "255");
    fakes.port.receive({7});
    EXPECT_EQ(f().Echo.text(), "7");

    for (Transfer running : {Transfer::Erase, Transfer::Program}) {
        // A fresh state for each kind of transfer; BoardAck left over from the first pass would
        // fail the check after the wrong byte.
        f().transfer = {};
        f().transfer.running = running;
        // While a transfer runs, 255 is the acknowledgement. The 0 sets the error text instead and
        // leaves the transfer unacknowledged.
        fakes.port.receive({0});
        EXPECT_EQ(f().Echo.text(), texts::kEchoError);
        EXPECT_FALSE(f().transfer.BoardAck);
        fakes.port.receive({255});
        EXPECT_TRUE(f().transfer.BoardAck);
        // Emptied so that the second pass has to produce the error text itself.
        f().Echo.setText("");
    }
}

TEST_F(LinkTest, InBuffCountsWaitingBytesAndAClickIntoEchoDropsThem) {
    f().CommandInBuff.click();
    EXPECT_EQ(f().Echo.text(), "0") << "closed port";
    f().Echo.click();
    EXPECT_EQ(f().Echo.text(), "");

    openPort();
    // A threshold of 0 switches the receive event off, so the bytes stay in the input buffer to be
    // counted instead of being read on arrival.
    fakes.port.setRThreshold(0);
    fakes.port.receive({7, 65, 255});
    f().CommandInBuff.click();
    EXPECT_EQ(f().Echo.text(), "3");
    // Counting must not read anything: all three bytes are still waiting.
    EXPECT_EQ(fakes.port.waiting.size(), 3u);
    f().Echo.click();
    EXPECT_EQ(f().Echo.text(), "");
    EXPECT_TRUE(fakes.port.waiting.empty());
}

TEST_F(LinkTest, TheWaitEndsOnTheReplyTheAbortOrTheLostLink) {
    openPort();
    struct Case {
        std::function<void()> duringPump;
        WaitEnd end;
    };
    for (const Case& c : {
             Case{[this] { fakes.port.receive({255}); }, WaitEnd::Reply},
             Case{[this] { f().transfer.AbortRequested = true; }, WaitEnd::Abort},
             Case{[this] { fakes.port.unplug(); }, WaitEnd::LinkLost},
         }) {
        // A case that unplugs the device leaves the port closed, so any case placed after it needs
        // a new open.
        if (!fakes.port.open) f().ComboPort.choose(0);
        f().transfer = {};
        f().transfer.running = Transfer::Erase;
        // Built on the form's own transfer state, because the form's receive handler records the
        // reply there.
        BoardLink link{fakes.port, f().transfer};
        BoardWait wait{f().transfer, fakes.pump, link};
        int passes = 0;
        fakes.pump.onPump = [&] {
            // The event comes on the third pass, so the wait has to last through two quiet ones.
            // The count checked below shows that it ends without pumping once more.
            if (++passes == 3) c.duringPump();
        };
        EXPECT_EQ(wait.waitForBoard(), c.end);
        EXPECT_EQ(passes, 3);
    }
}

}  // namespace
}  // namespace tolvane::test

namespace tolvane::test {
namespace {

// What the line does between the frames: busy holds what comes in the link,
// free lets it go, as the port's "line ready" notice does.
struct LineStep {
    // BusySoon: the line gets busy once the next byte is handed over.
    enum Kind { Send, Busy, BusySoon, Free, Discard, Transfer, Close } kind = Send;
    // One or two bytes for Send, one for Transfer, and empty for the other kinds.
    Bytes frame;
};

TEST_F(LinkTest, WhileTheLineIsBusyTheLatestPositionWinsAndControlFramesKeepTheirPlace) {
    using K = LineStep::Kind;
    const LineStep busy{K::Busy, {}}, busySoon{K::BusySoon, {}}, free{K::Free, {}}, discard{K::Discard, {}};
    auto send = [](Bytes frame) { return LineStep{K::Send, std::move(frame)}; };
    struct Case {
        const char* what;
        std::vector<LineStep> steps;
        Bytes line;
    };
    // In the second case 8, 1 and 9, 2 wait, then 3 and 5 replace their values in place, giving 8,
    // 3, 9, 5 and the later 43, 4. A control frame is a barrier: 8, 2 may become 8, 3 behind it,
    // but the 8, 1 ahead of it stays. With BusySoon the code 8 is already out and just its value
    // waits, so that value may still change but must not be dropped, or the board would take the
    // next byte for it.
    for (const Case& c : {
             Case{"a free line carries every frame as it comes",
                  {send({8, 1}), send({8, 2}), send({1}), send({9, 3})},
                  {8, 1, 8, 2, 1, 9, 3}},
             Case{"a waiting position takes the newer value in its place",
                  {busy, send({8, 1}), send({9, 2}), send({8, 3}), send({43, 4}), send({9, 5}), free},
                  {8, 3, 9, 5, 43, 4}},
             Case{"one pose waits at most, whatever was asked",
                  {busy, send({8, 1}), send({9, 1}), send({8, 2}), send({9, 2}), send({8, 3}), send({9, 3}),
                   free},
                  {8, 3, 9, 3}},
             Case{"nothing is merged across a control frame",
                  {busy, send({8, 1}), send({1}), send({8, 2}), send({8, 3}), free},
                  {8, 1, 1, 8, 3}},
             Case{"control frames are neither merged nor dropped",
                  {busy, send({1}), send({1}), send({3, 2}), send({3, 5}), send({17}), free},
                  {1, 1, 3, 2, 3, 5, 17}},
             Case{"what was handed over before the line got busy is not taken back",
                  {send({8, 1}), busy, send({8, 2}), free},
                  {8, 1, 8, 2}},
             Case{"a position whose code is on the line still takes a newer value",
                  {busySoon, send({8, 1}), send({8, 2}), free},
                  {8, 2}},
             Case{"a position begun on the line is finished, not dropped, by a stop",
                  {busySoon, send({8, 1}), send({9, 1}), discard, send({0}), free},
                  {8, 1, 0}},
             Case{"a stop drops the waiting positions and keeps the control frames",
                  {busy, send({8, 1}), send({1}), send({9, 2}), discard, send({0}), free},
                  {1, 0}},
             Case{"a transfer starts after every waiting frame, byte by byte",
                  {busy, send({8, 1}), send({9, 2}), {K::Transfer, {7}}, send({8, 3}), free},
                  {8, 1, 9, 2, 7}},
             Case{"a closed port drops what waits for it", {busy, send({8, 1}), {K::Close, {}}, free}, {}},
         }) {
        fakes.port.open = true;
        fakes.port.unsent = 0;
        fakes.port.written.clear();
        // State and link are new for each case, so no frame left waiting in one can show up in the
        // next.
        TransferState transfer;
        BoardLink link{fakes.port, transfer};
        for (const LineStep& s : c.steps) {
            switch (s.kind) {
                case K::Send:
                    if (s.frame.size() == 1)
                        link.sendFrame({s.frame[0]});
                    else
                        link.sendFrame({s.frame[0], s.frame[1]});
                    break;
                case K::Busy:
                    fakes.port.unsent = 2;
                    break;
                case K::BusySoon:
                    // The hook removes itself, so it acts after one byte: the code of a position
                    // goes out and its value finds the line busy.
                    fakes.port.afterOutput = [this] {
                        fakes.port.unsent = 2;
                        fakes.port.afterOutput = nullptr;
                    };
                    break;
                case K::Free:
                    fakes.port.unsent = 0;
                    if (fakes.port.onLineReady) fakes.port.onLineReady();
                    break;
                case K::Discard:
                    link.discardPositions();
                    break;
                case K::Transfer:
                    // As a transfer starts: what waits goes out first, then the line is its own.
                    link.flush();
                    transfer.running = Transfer::Erase;
                    // This byte goes out although the line is still marked busy. The position sent
                    // after it is dropped, not queued, as the case expects 8, 1, 9, 2, 7 and no
                    // frame waiting.
                    link.sendTransferByte(s.frame[0]);
                    break;
                case K::Close:
                    // Sets the flag without any notice of a loss, so the link has to learn from
                    // the port that it is closed.
                    fakes.port.open = false;
                    break;
            }
        }
        EXPECT_EQ(fakes.port.written, c.line) << c.what;
        // Dropped frames must leave the queue too, not merely stay off the line.
        EXPECT_EQ(link.framesWaiting(), 0u) << c.what;
    }
}

TEST_F(LinkTest, SwitchingOffStopsTheRobotAtOnce) {
    // Each way of switching off, with a pose still waiting for a busy line.
    struct Case {
        const char* what;
        std::function<void()> switchOff;
        Bytes after;
    };
    for (const Case& c : {
             Case{"PC Control Enable off", [this] { f().CWButtonMainOnOff.press(); }, {0}},
             Case{"Quit", [this] { f().Quit.click(); }, {0}},
             Case{"the menu Reset", [this] { f().Resetting.click(); }, {17, 0}},
         }) {
        // Marked closed first, otherwise the check in openPort() could pass on the port left open
        // by the previous case.
        fakes.port.open = false;
        restart();
        openPort();
        f().CWButtonMainOnOff.press();
        EXPECT_EQ(sent(), Bytes{1});
        fakes.port.unsent = 2;
        for (int ch = 0; ch < kChannels; ++ch) f().CWSlide1[ch].setValue(40);
        EXPECT_TRUE(sent().empty()) << c.what;
        // The whole pose is waiting at this moment. Once the line is free just the control bytes
        // may come out; a pose sent ahead of them would still move the robot after the switch-off.
        c.switchOff();
        fakes.port.unsent = 0;
        if (fakes.port.onLineReady) fakes.port.onLineReady();
        EXPECT_EQ(sent(), c.after) << c.what;
    }
}

}  // namespace
}  // namespace tolvane::test
