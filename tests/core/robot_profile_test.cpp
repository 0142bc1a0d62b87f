/*
 * Checks robot profiles from text to use: defaults, writing and reading JSON, refusal of bad text
 * and bad files, and the search for stored steps beyond a profile's limits. The reader returns a
 * profile or nothing, and on failure fills an ImportError with the place and what was expected
 * there. Breaches found in a sequence store are turned into messages or clamped in place, and a
 * second search confirms that the clamping left none.
 */
#include "robot/robot_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "robot/limit_check.h"
#include "robot/profile_file.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

// The jaw may go from 40 to 200 and the knee from 10 to 250; both homes lie inside, the knee's
// right on its minimum.
RobotProfile jawProfile() {
    RobotProfile p;
    p.name = "Skull";
    p.channels[4] = {"jaw", 40, 200, 128, false};
    p.channels[7] = {"left knee", 10, 250, 10, true};
    return p;
}

// The twelve channels with `channel4` in place of channel 4's object.
std::string profileText(const std::string& channel4, const std::string& rest = "") {
    // rest is inserted after the version and must bring its own leading comma. The spacing matters
    // as well: channel 4's object starts at column 72, and the columns expected for bad text count
    // from there.
    std::string channels;
    for (int c = 0; c < kChannels; ++c) channels += (c ? ", " : "") + (c == 4 ? channel4 : std::string("{}"));
    return R"({"format": "tolvane-robot", "version": 1)" + rest + R"(, "channels": [)" + channels + "]}";
}

TEST(RobotProfile, DefaultsAreTheBoardWithoutAProfile) {
    const RobotProfile p;
    for (int c = 0; c < kChannels; ++c) {
        EXPECT_EQ(p.channels[c].min, 0);
        EXPECT_EQ(p.channels[c].max, 255);
        EXPECT_EQ(p.channels[c].home, 128);
        EXPECT_FALSE(p.channels[c].reversed);
        EXPECT_EQ(p.channelLabel(c), "Ch" + std::to_string(c));
        for (int pos : {0, 128, 255}) EXPECT_TRUE(p.within(c, pos));
    }
    // checkProfile() returns something that converts to false when there is nothing to object to.
    EXPECT_FALSE(checkProfile(p));
    ImportError error;
    // Format and version are all a file needs; with the channels left out the result must equal a
    // default profile.
    const auto minimal = readProfileJson(R"({"format": "tolvane-robot", "version": 1})", error);
    ASSERT_TRUE(minimal) << error.place;
    EXPECT_EQ(*minimal, p);
}

TEST(RobotProfile, WrittenProfileReadsBackTheSame) {
    RobotProfile p = jawProfile();
    // These names need escaping or hold characters of several bytes, which a plain name would not
    // test.
    p.channels[0].name = "quote \" back\\slash / ~";
    p.channels[1].name = "Kiefer \u00e4 \U0001F600";
    ImportError error;
    const auto back = readProfileJson(writeProfileJson(p), error);
    ASSERT_TRUE(back) << error.place << ": " << error.expected;
    EXPECT_EQ(*back, p);
}

TEST(RobotProfile, MembersLeftOutTakeTheirDefaults) {
    ImportError error;
    const auto p = readProfileJson(profileText(R"({"name": "jaw", "max": 200})"), error);
    ASSERT_TRUE(p) << error.place;
    // Name and maximum come from the text; minimum 0, home 128 and not reversed are filled in.
    EXPECT_EQ(p->channels[4], (ChannelProfile{"jaw", 0, 200, 128, false}));
    EXPECT_EQ(p->name, "");
    const auto escaped = readProfileJson(profileText(R"({"name": "\u00e4\ud83d\ude00"})"), error);
    ASSERT_TRUE(escaped) << error.place;
    EXPECT_EQ(escaped->channels[4].name, "\u00e4\U0001F600");
}

struct BadProfile {
    const char* what;
    std::string text;
    // Text that is not valid JSON is placed by line and column, valid JSON with wrong content by
    // the path of the member.
    std::string place;
};

TEST(RobotProfile, BadInputIsRefusedWithItsPlace) {
    const std::string twelve = profileText("{}");
    const BadProfile cases[] = {
        {"empty", "", "line 1, column 1"},
        {"not JSON", "{\"format\": \"tolvane-robot\",\n  \"version\": 1,,}", "line 2, column 16"},
        {"trailing text", twelve + " x", "line 1, column " + std::to_string(twelve.size() + 2)},
        {"unclosed string", R"({"format": "tolvane-robot)", "line 1, column 26"},
        {"lone surrogate", profileText(R"({"name": "\udc00"})"), "line 1, column 88"},
        {"bad UTF-8", profileText("{\"name\": \"\xc3\x28\"}"), "line 1, column 82"},
        {"too deep", std::string(20, '[') + std::string(20, ']'), "line 1, column 9"},
        {"an array", "[]", "the top level"},
        {"no format", R"({"version": 1})", "/format"},
        {"other format", R"({"format": "tolvane-sequences", "version": 1})", "/format"},
        {"other version", R"({"format": "tolvane-robot", "version": 2})", "/version"},
        {"unknown member", R"({"format": "tolvane-robot", "version": 1, "colour": 1})", "/colour"},
        {"repeated member", R"({"format": "tolvane-robot", "version": 1, "name": "a", "name": "b"})",
         "/name"},
        {"eleven channels",
         R"({"format": "tolvane-robot", "version": 1, "channels": [{},{},{},{},{},{},{},{},{},{},{}]})",
         "/channels"},
        {"channels an object", R"({"format": "tolvane-robot", "version": 1, "channels": {}})", "/channels"},
        {"channel a number", profileText("4"), "/channels/4"},
        {"unknown channel member", profileText(R"({"minimum": 4})"), "/channels/4/minimum"},
        {"min above max", profileText(R"({"min": 201, "max": 200})"), "/channels/4/min"},
        {"home below min", profileText(R"({"min": 40, "home": 39})"), "/channels/4/home"},
        {"home above max", profileText(R"({"max": 100})"), "/channels/4/home"},
        {"position above 255", profileText(R"({"max": 256})"), "/channels/4/max"},
        {"negative position", profileText(R"({"min": -1})"), "/channels/4/min"},
        {"fraction", profileText(R"({"home": 128.5})"), "/channels/4/home"},
        {"huge number", profileText(R"({"home": 1e999})"), "/channels/4/home"},
        {"position as text", profileText(R"({"min": "40"})"), "/channels/4/min"},
        {"reversed as number", profileText(R"({"reversed": 1})"), "/channels/4/reversed"},
        {"name not text", profileText(R"({"name": null})"), "/channels/4/name"},
        {"control character in name", profileText(R"({"name": "a\nb"})"), "/channels/4/name"},
        {"name too long", profileText("{\"name\": \"" + std::string(65, 'x') + "\"}"), "/channels/4/name"},
        {"profile name not text", profileText("{}", R"(, "name": 3)"), "/name"},
        {"control character in the profile name, no channels",
         R"({"format": "tolvane-robot", "version": 1, "name": "\u001b[31m"})", "/name"},
        {"C1 control in name", profileText(R"({"name": "\u009b2J"})"), "/channels/4/name"},
        {"unknown member echoed escaped", R"({"format": "tolvane-robot", "version": 1, "\u001b[2J": 1})",
         "/\\u001b[2J"},
    };
    for (const BadProfile& c : cases) {
        // A new error for each case, so a place left by the previous one can't satisfy the check.
        ImportError error;
        EXPECT_FALSE(readProfileJson(c.text, error)) << c.what;
        EXPECT_EQ(error.place, c.place) << c.what << ": " << error.expected;
        EXPECT_FALSE(error.expected.empty()) << c.what;
        // Messages may end up on a terminal, so no raw escape character from the input may be
        // passed on in them.
        EXPECT_EQ(error.expected.find('\x1b'), std::string::npos) << c.what;
    }
}

TEST(RobotProfile, OnlyARegularFileIsRead) {
    TempDir dir;
    ImportError error;
    EXPECT_FALSE(readProfileFile(dir / "missing.tolvane-robot.json", error));
    EXPECT_EQ(error.place, "the file");
    EXPECT_FALSE(readProfileFile(dir.path(), error));
    EXPECT_EQ(error.place, "the file");
    // Opening a FIFO for reading normally blocks until a writer comes, and here none does, so a
    // reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(readProfileFile(dir / "fifo", error));
    EXPECT_EQ(error.place, "the file");
    // One byte over the limit. The temporary stream is closed at the end of the statement, so the
    // file is complete before it is read.
    std::ofstream(dir / "big.json") << std::string(kMaxProfileFileBytes + 1, ' ');
    EXPECT_FALSE(readProfileFile(dir / "big.json", error));
    std::ofstream(dir / "jaw.tolvane-robot.json") << writeProfileJson(jawProfile());
    const auto p = readProfileFile(dir / "jaw.tolvane-robot.json", error);
    ASSERT_TRUE(p) << error.expected;
    EXPECT_EQ(*p, jawProfile());
}

TEST(RobotProfile, LabelsAndSuffixes) {
    EXPECT_EQ(withProfileSuffix("/a/robot"), "/a/robot.tolvane-robot.json");
    // A plain .json is replaced, not extended, and the full suffix below is not added twice.
    EXPECT_EQ(withProfileSuffix("/a/robot.json"), "/a/robot.tolvane-robot.json");
    EXPECT_EQ(withProfileSuffix("/a/robot.tolvane-robot.json"), "/a/robot.tolvane-robot.json");
    EXPECT_EQ(jawProfile().channelLabel(4), "Ch4 jaw");
}

TEST(LimitCheck, BreachesAreFoundAndClamped) {
    SequenceStore store;
    store.SeqStepCount[0] = 2;
    store.SeqStepCount[3] = 1;
    // 128 lies within both channels' limits, so the positions set below are the sole ones that can
    // be out of range.
    for (auto& seq : store.SeqData)
        for (auto& step : seq.Positions) step.fill(128);
    store.SeqData[0].Positions[1][4] = 220;  // above the jaw's 200
    store.SeqData[0].Positions[0][7] = 5;    // below the knee's 10
    store.SeqData[3].Positions[0][4] = 39;
    store.SeqData[5].Positions[0][4] = 0;  // no step there: never played
    const RobotProfile p = jawProfile();

    const std::vector<LimitBreach> all = limitBreaches(store, p);
    // Each entry is sequence, step, channel, position and the limit it passes, in that order of
    // search: 5 on channel 7 is below 10, 220 on channel 4 above 200, 39 on channel 4 below 40.
    const std::vector<LimitBreach> expected = {{0, 0, 7, 5, 10}, {0, 1, 4, 220, 200}, {3, 0, 4, 39, 40}};
    EXPECT_EQ(all, expected);
    // The third argument narrows the search to one sequence.
    EXPECT_EQ(limitBreaches(store, p, 3), std::vector<LimitBreach>{expected[2]});
    EXPECT_EQ(breachText(all[0], p), "Sequence 0, step 0: Ch7 left knee at 5, below its min 10");
    EXPECT_EQ(breachText(all[1], p), "Sequence 0, step 1: Ch4 jaw at 220, above its max 200");
    // With room for two lines the third breach is just counted: 3 - 2 gives "and 1 more".
    EXPECT_EQ(breachList(all, p, 2), breachText(all[0], p) + "\n" + breachText(all[1], p) + "\nand 1 more\n");
    EXPECT_TRUE(limitBreaches(store, RobotProfile{}).empty());

    // A copy, so the full store keeps its breaches for the clamp of all sequences further down.
    SequenceStore onlyThree = store;
    EXPECT_TRUE(clampToLimits(onlyThree, p, 3));
    EXPECT_EQ(onlyThree.SeqData[3].Positions[0][4], 40);
    EXPECT_EQ(onlyThree.SeqData[0].Positions[1][4], 220);
    EXPECT_TRUE(clampToLimits(store, p));
    EXPECT_TRUE(limitBreaches(store, p).empty());
    EXPECT_EQ(store.SeqData[0].Positions[1][4], 200);
    EXPECT_EQ(store.SeqData[0].Positions[0][7], 10);
    // Clamping skips positions beyond the step count, just as the search does, so this 0 stays
    // below the jaw's 40.
    EXPECT_EQ(store.SeqData[5].Positions[0][4], 0);
    // The result tells whether anything was changed, and the second run finds nothing left to do.
    EXPECT_FALSE(clampToLimits(store, p));
}

}  // namespace
}  // namespace tolvane::test
