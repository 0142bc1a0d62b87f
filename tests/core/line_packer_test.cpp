/*
 * Packs lists of step lines with one LinePacker and checks that unpacking gives each list back
 * unchanged. The first test packs every list before it unpacks the first one, so a packed string
 * must stay readable while the packer's shared dictionary grows. The second test measures how
 * small a full list of kSteps lines becomes.
 */
#include "editor/line_packer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/constants.h"
#include "model/step_line.h"

namespace tolvane::test {
namespace {

TEST(LinePackerTest, GivesBackExactlyTheLinesOfEveryProducer) {
    const std::string deg = " \u00B0";
    std::string added, stored, interpolated;
    for (int c = 0; c < kChannels; ++c) {
        added += std::to_string(c - 6) + deg + "\t";
        stored += "-12.5" + deg + "\t";
        interpolated += "0,5" + deg + "\t";
    }
    // The forms differ in decimal separator, in one or two spaces before ms and in a trailing tab,
    // so a packer that evened out any of these would fail the exact comparison below.
    added += "500 ms";
    stored += "100  ms\t";
    interpolated += "20 ms";
    const std::vector<std::vector<std::string>> lists = {
        {},
        {added},
        {stored, stored + "\tBREAK!", added + "\tBREAK!", interpolated},
        {"", "\t", "no tab at all", "\t\t\t"},
    };
    LinePacker packer;
    std::vector<std::string> packed;
    for (const auto& lines : lists) packed.push_back(packer.pack(lines));
    // The dictionary grows while later lists are packed; earlier ones still unpack.
    for (std::size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(packer.unpack(packed[i]), lists[i]) << i;
}

TEST(LinePackerTest, AFullListOfStoredLinesPacksSmall) {
    std::vector<std::string> lines;
    StepRows rows{};
    for (int step = 0; step < kSteps; ++step) {
        for (int c = 0; c < kChannels; ++c) rows[c] = (step * 7 + c * 31) % 256;
        // Step 0 lasts 20, step 49 lasts 1000 and step 50 starts over at 20, so durations repeat
        // within the list.
        rows[kDurationRow] = 20 * (1 + step % 50);
        lines.push_back(storedStepLine(rows, "."));
    }
    LinePacker packer;
    const std::string packed = packer.pack(lines);
    std::size_t text = 0;
    for (const auto& l : lines) text += l.size();
    EXPECT_EQ(packer.unpack(packed), lines);
    // Two bytes a field at most, against some eight of text.
    EXPECT_LT(packed.size(), 256u * 15 * 2);
    EXPECT_LT(packed.size() * 3, text);
}

}  // namespace
}  // namespace tolvane::test
