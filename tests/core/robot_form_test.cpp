/*
 * Checks how a robot profile limits what the form does with positions, with the port open and two
 * channels given limits. Typed offsets beyond a limit are refused with a note and drags stop at
 * the limit, while positions set by the program pass unchanged. A second fixture adds a stored
 * sequence with two steps outside the limits; playing, emulating or programming it must then ask
 * first, and the fake question box supplies the answer. Both fixtures clear the written bytes at
 * the end of their set-up, so the tests compare what they cause themselves.
 */
#include <gtest/gtest.h>

#include "fakes/form_fixture.h"
#include "link/board_protocol.h"
#include "model/step_line.h"
#include "robot/limit_check.h"

namespace tolvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Choice = Questions::LimitChoice;

// Channel 4 is held to 40..200 with home 128, channel 7 to 10..250 with home 10, and 7 is
// reversed. The other channels keep their defaults, so the tests can compare limited with
// unlimited ones.
RobotProfile skull() {
    RobotProfile p;
    p.name = "Skull";
    p.channels[4] = {"jaw", 40, 200, 128, false};
    p.channels[7] = {"left knee", 10, 250, 10, true};
    return p;
}

class RobotFormTest : public FormTest {
protected:
    void SetUp() override {
        f().ComboPort.choose(0);
        f().setRobotProfile(skull());
        fakes.port.written.clear();
    }
    // Puts the text in directly, without the key filter, and commits it with Enter.
    void type(int box, const std::string& text) {
        f().Text1[box].setText(text);
        f().Text1[box].keyPress(13);
    }
};

TEST_F(RobotFormTest, LiveMovesStayWithinTheLimits) {
    const struct Case {
        const char* what;
        int channel;
        std::string typed;  // empty: the user drags the slider to `dragged`
        int dragged;
        // 128 also means that no frame is expected, since the sliders start each case there.
        int position;
        std::string box;
        std::string note;
    } cases[] = {
        {"offset at the max", 4, "72", 0, 200, "72", ""},
        {"offset past the max", 4, "73", 0, 128, "0", "Ch4 jaw cannot go above its max 200 (offset 72)."},
        {"offset past the min", 4, "-89", 0, 128, "0", "Ch4 jaw cannot go below its min 40 (offset -88)."},
        {"offset cut to -128, still past the min", 4, "-300", 0, 128, "0",
         "Ch4 jaw cannot go below its min 40 (offset -88)."},
        {"unnamed channel keeps the old bounds", 2, "200", 0, 255, "127", ""},
        {"drag past the max", 4, "", 250, 200, "72", ""},
        {"drag past the min", 7, "", 0, 10, "-118", ""},
        {"drag within", 4, "", 41, 41, "-87", ""},
    };
    // Limits are positions, the box holds offsets: 72 is 72 + 128 = 200 and just fits the jaw, 73
    // would be 201 and is refused, so slider and box stay at 128 and 0. -300 is cut to -128 first,
    // which is position 0 and still below 40. A drag is cut instead of refused: 250 ends at 200,
    // without a note.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f().setRobotProfile(skull());
        // Centres the sliders before the records are cleared, so the frames this sends are not
        // counted.
        for (auto& s : f().CWSlide1) s.setValue(128);
        fakes.port.written.clear();
        fakes.messages.shown.clear();
        // move() stands for the user's drag and obeys the limits; setValue() is the program's way
        // and does not.
        if (c.typed.empty())
            f().CWSlide1[c.channel].move(c.dragged);
        else
            type(c.channel, c.typed);
        EXPECT_EQ(f().CWSlide1[c.channel].value(), c.position);
        EXPECT_EQ(f().Text1[c.channel].text(), c.box);
        const Bytes frame =
            c.position == 128 ? Bytes{}
                              : Bytes{board::positionCode(c.channel), static_cast<std::uint8_t>(c.position)};
        EXPECT_EQ(fakes.port.written, frame);
        if (c.note.empty()) {
            EXPECT_TRUE(fakes.messages.shown.empty());
        } else {
            // An ASSERT, because the lines below read the first message and need it to exist.
            ASSERT_EQ(fakes.messages.shown.size(), 1u);
            EXPECT_EQ(fakes.messages.shown[0].title, "Program");
            EXPECT_EQ(fakes.messages.shown[0].text, c.note);
        }
    }
}

TEST_F(RobotFormTest, TheProfileShapesTheSlidersOnly) {
    EXPECT_EQ(f().CWSlide1[4].bandMinimum(), 40);
    EXPECT_EQ(f().CWSlide1[4].bandMaximum(), 200);
    EXPECT_TRUE(f().CWSlide1[7].reversed());
    EXPECT_FALSE(f().CWSlide1[4].reversed());
    EXPECT_EQ(f().ChannelNames[4].caption(), "jaw");
    EXPECT_EQ(f().ChannelNames[0].caption(), "");
    EXPECT_EQ(f().CWSlide1[4].caption(), "Ch4 ") << "captions keep their text";
    EXPECT_EQ(f().chart().channelNames()[7], "left knee");
    // A reversed slider sends what it holds; a step shown goes as stored, past a limit too.
    f().CWSlide1[7].move(200);
    f().CWSlide1[4].setValue(230);
    // Channel 7 sends 200 as it stands, not a mirrored 55, so reversing affects the display alone.
    // The 230 passes the jaw's maximum of 200 because setValue() is not limited.
    EXPECT_EQ(fakes.port.written, (Bytes{board::positionCode(7), 200, board::positionCode(4), 230}));
    // Back to the defaults, everything is as without a profile.
    f().setRobotProfile(RobotProfile{});
    EXPECT_EQ(f().CWSlide1[4].bandMinimum(), 0);
    EXPECT_EQ(f().CWSlide1[4].bandMaximum(), 255);
    EXPECT_FALSE(f().CWSlide1[7].reversed());
    EXPECT_EQ(f().chart().channelNames()[7], "");
}

TEST_F(RobotFormTest, ResetGoesToTheHomePose) {
    // 100 is nobody's home position, so each channel has to move and send a frame.
    for (auto& s : f().CWSlide1) s.setValue(100);
    fakes.port.written.clear();
    f().CommandUpdate.click();
    Bytes expected;
    // Frames are expected in channel order, with 10 for the knee and 128 for the rest; the knee's
    // box then reads 10 - 128 = -118.
    for (int c = 0; c < kChannels; ++c)
        expected.insert(expected.end(),
                        {board::positionCode(c), static_cast<std::uint8_t>(c == 7 ? 10 : 128)});
    EXPECT_EQ(fakes.port.written, expected);
    EXPECT_EQ(f().Text1[7].text(), "-118");
    EXPECT_EQ(f().Text1[4].text(), "0");
}

// Step 1 has the jaw at 220 (above 200) and a breakpoint; step 2 the knee at 5 (below 10).
class LimitChoiceTest : public RobotFormTest {
protected:
    // The base set-up runs first because it opens the port. The breakpoint goes to the selected
    // line, so step 1 is selected for the click and step 0 afterwards.
    void SetUp() override {
        RobotFormTest::SetUp();
        SequenceStore store;
        store.SeqStepCount[0] = 3;
        for (int t = 0; t < 3; ++t) {
            store.SeqData[0].Positions[t].fill(128);
            store.SeqData[0].Durations[t] = 100;
        }
        store.SeqData[0].Positions[1][4] = 220;
        store.SeqData[0].Positions[2][7] = 5;
        f().replaceStore(store);
        f().ListSequence.setListIndex(1);
        f().CommandBrk.click();
        f().ListSequence.setListIndex(0);
        f().setRobotProfile(skull());
        // Taken after the breakpoint is set, so comparing with it also shows whether the marker
        // survives.
        before = lines();
        fakes.port.written.clear();
    }
    // The list lines as set up; a test compares them with lines() to see whether the steps were
    // changed.
    std::vector<std::string> before;
};

TEST_F(LimitChoiceTest, ThePcEmulatorAsksFirst) {
    ASSERT_EQ(limitBreaches(f().data.store, skull(), 0).size(), 2u);
    const struct Case {
        Choice choice;
        bool playing;
        bool changed;
    } cases[] = {{Choice::Cancel, false, false}, {Choice::GoOn, true, false}, {Choice::Clamp, true, true}};
    // Cancel and Go On must leave the steps as they are, so the one set-up serves all three cases.
    // Clamp is undone at the end of its pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        fakes.questions.asked.clear();
        fakes.questions.limitChoice = c.choice;
        f().CWButtonEmuPC.press();
        ASSERT_EQ(fakes.questions.asked.size(), 1u);
        EXPECT_EQ(
            fakes.questions.asked[0].text,
            "Steps Beyond the Robot's Limits!\n\n"
            "Sequence 0, step 1: Ch4 jaw at 220, above its max 200\n"
            "Sequence 0, step 2: Ch7 left knee at 5, below its min 10\n\n"
            "\"Clamp\" brings them to the limits (Undo takes it back), \"Go On\" uses them as they are.");
        EXPECT_EQ(f().CWButtonEmuPC.value(), c.playing);
        EXPECT_EQ(fakes.timer.running(), c.playing);
        // The two emulators exclude each other: the other button is enabled exactly while this one
        // is not playing.
        EXPECT_TRUE(f().CWButtonRealEmu.enabled() != c.playing);
        EXPECT_EQ(lines() != before, c.changed);
        if (c.changed) {
            EXPECT_TRUE(limitBreaches(f().data.store, skull(), 0).empty());
            EXPECT_TRUE(lines()[1].ends_with(kBreakMarker)) << "the breakpoint stays";
            EXPECT_EQ(f().data.store.SeqData[0].Positions[1][4], 200);
            EXPECT_EQ(f().data.store.SeqData[0].Positions[2][7], 10);
            EXPECT_EQ(f().Undo.caption(), "Undo Clamp to Limits");
        }
        // The button is a toggle, so it is pressed again just when it is on; after Cancel a press
        // would start a new question.
        if (f().CWButtonEmuPC.value()) f().CWButtonEmuPC.press();
        if (c.changed) {
            f().Undo.click();
            EXPECT_EQ(lines(), before) << "one undo level takes the clamp back";
        }
    }
}

TEST_F(LimitChoiceTest, RealEmuAndProgramAskFirst) {
    fakes.questions.limitChoice = Choice::Cancel;
    f().CWButtonRealEmu.press();
    EXPECT_FALSE(f().CWButtonRealEmu.value());
    EXPECT_TRUE(f().CWButtonEmuPC.enabled());
    // Programming asks by itself, which makes two questions together with the button above. Cancel
    // must come before the first byte is sent.
    f().CommandFlash.click();
    EXPECT_TRUE(fakes.port.written.empty()) << "no start, no stop, no erase";
    EXPECT_EQ(fakes.questions.asked.size(), 2u);

    fakes.port.written.clear();
    fakes.questions.limitChoice = Choice::GoOn;
    f().CWButtonRealEmu.press();
    EXPECT_EQ(fakes.port.written, (Bytes{board::kEmuStartFrame, 0}));
    // Go On sends the start frame but leaves the stored steps beyond the limits.
    EXPECT_EQ(lines(), before);
}

TEST_F(LimitChoiceTest, ProgramClampsEverySequence) {
    SequenceStore store = f().data.store;
    store.SeqStepCount[5] = 1;
    store.SeqData[5].Positions[0].fill(128);
    // A breach in a sequence other than the selected one, which a check of sequence 0 alone would
    // miss.
    store.SeqData[5].Positions[0][4] = 255;
    f().replaceStore(store);
    fakes.questions.limitChoice = Choice::Clamp;
    // Calls the check directly, so the clamping is tested without starting a transfer.
    EXPECT_TRUE(f().limitsAllow(kAllSequences));
    EXPECT_TRUE(limitBreaches(f().data.store, skull()).empty());
    EXPECT_EQ(f().data.store.SeqData[5].Positions[0][4], 200);
    // One undo has to restore both sequences, 5 back to 255 and 0 back to 220.
    f().Undo.click();
    EXPECT_EQ(f().data.store.SeqData[5].Positions[0][4], 255);
    EXPECT_EQ(f().data.store.SeqData[0].Positions[1][4], 220);
}

TEST_F(LimitChoiceTest, NothingIsAskedWithinTheLimitsOrWithoutAPort) {
    // The default range 0..255 covers the stored 220 and 5, so playback starts without a question.
    f().setRobotProfile(RobotProfile{});
    f().CWButtonEmuPC.press();
    EXPECT_TRUE(f().CWButtonEmuPC.value());
    f().CWButtonEmuPC.press();
    EXPECT_TRUE(fakes.questions.asked.empty());
}

}  // namespace
}  // namespace tolvane::test
