/*
 * Pins the exact wording of the messages shown to users: a table pairs each named text with the
 * words expected, and one loop compares the pairs.
 */
#include "model/user_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// The other tests take the texts by name; here each is held to its words.
TEST(UserTextsTest, EachNamedTextHasItsWords) {
    // Both columns are std::string, so constants and results of functions such as stepTooLong()
    // are compared by content, not by address. The limits 256, 32767 and 24064 are spelled out on
    // the right, so a text that names another number fails here. A new text goes unchecked until
    // it has a row.
    const std::vector<std::pair<std::string, std::string>> table = {
        {texts::kProgram, "Program"},
        {texts::kNote, "Note"},
        {texts::kSave, "Save"},
        {texts::kLoad, "Load"},
        {texts::kNoConnection, "No Connection Available!"},
        {texts::kOperationAborted, "Operation Aborted!"},
        {texts::kDataFlashErased, "Data Flash Erased"},
        {texts::kDataFlashProgrammed, "Data Flash Programmed!"},
        {texts::kDataFlashRead, "Data Flash Read!"},
        {texts::kReadingError, "Reading Error!"},
        {texts::kNothingToRead, "Nothing to Read!"},
        {texts::kFlashCorrupted, "Impossible to Load Sequences! Flash memory corrupted."},
        {texts::kNoAnswer, "No Answer from the Board!"},
        {texts::kBoardNotReady, "Board Not Ready! It keeps sending; try again once it is quiet."},
        {texts::kEchoError, "Error!"},
        {texts::kEchoOverflow, "Overflow!"},
        {texts::kDataSaved, "Data Saved!"},
        {texts::kDataNotSaved, "Data Not Saved!"},
        {texts::kDataLoaded, "Data Loaded!"},
        {texts::kFormatError, "Format Error! Data Not Loaded!"},
        {texts::kTooManyStepsForStepTime, "Number of Steps too high for selected Step Time!"},
        {texts::tooManyLines(), "Impossible add other lines, max # of lines is 256!"},
        {texts::stepTooLong(), "Impossible add this step, max Step Duration is 32767 ms!"},
        {texts::outOfMemory(), "Out of memory: too many steps. Max # of bytes is 24064!"},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports all rows that differ.
    for (const auto& [named, words] : table) EXPECT_EQ(named, words);
}

}  // namespace
}  // namespace tolvane::test
