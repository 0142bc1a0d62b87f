/*
 * Drives the form's save and load buttons against real files in a temporary directory, with the
 * file dialog, the message box and the regional settings faked. A test queues a path as the
 * dialog's answer, clicks, and then compares the messages shown, the form's store and editor, and
 * the bytes on disk. A click without a queued answer acts as a cancel. Two rules run through the
 * tests: a load that fails or is cancelled leaves the editor, its breakpoint and the store as they
 * were, while a save clears breakpoints and stores the editor even when it is cancelled.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/form_fixture.h"
#include "files/sequence_file.h"
#include "model/user_texts.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

using Shown = FakeMessages::Shown;

// Binary mode keeps the "\r\n" line ends as they are on disk, which the byte comparisons rely on.
// A file that is not there gives an empty string, not an error.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the file is
// complete before a test loads it. An existing file is truncated first.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const fs::path kData = TOLVANE_TEST_DATA;

class SequenceFilesTest : public FormTest {
protected:
    // The answer has to be queued before the click, because the click runs the whole save, dialog
    // included.
    void save(const fs::path& path) {
        fakes.fileDialog.answers.push_back(path.string());
        f().SaveBuffer.click();
    }
    void load(const fs::path& path) {
        fakes.fileDialog.answers.push_back(path.string());
        f().LoadBuffer.click();
    }
    // Sorted because directory_iterator promises no order. As it lists whatever is in the
    // directory, comparing it with the expected names also shows up a leftover temporary file.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Three sequences with steps, the editor on sequence 2 with a breakpoint on its first step.
    void editSomeSequences() {
        // Two steps go into sequence 0, the two clicks move on past sequence 1 without adding to
        // it, and two steps go into sequence 2. The values take in both ends of a position, 0 and
        // 255, and the longest duration, 32767.
        addStep(200, 100);
        addStep(10, 250);
        f().CommandMoreSeq.click();
        f().CommandMoreSeq.click();
        addStep(255, 32767);
        addStep(0, 20);
        f().ListSequence.setListIndex(0);
        f().CommandBrk.click();
        // Lets tests compare the messages from their own actions alone.
        fakes.messages.shown.clear();
    }
    // Looks in both places a breakpoint shows: the break row of the edit buffer and the text of
    // the list. A false result therefore means that both were cleared.
    bool anyBreakpoint() const {
        for (const auto& step : form->data.EditBuffer)
            if (step[kBreakRow] != 0) return true;
        for (const auto& line : form->ListSequence.lines())
            if (line.find("BREAK!") != std::string::npos) return true;
        return false;
    }

    // Must stay declared before dir, whose initializer calls temp.path(); members are initialized
    // in order of declaration.
    TempDir temp;
    const fs::path dir = temp.path();
};

TEST_F(SequenceFilesTest, SaveThenLoadGivesTheSameSequencesWithSequenceZeroShown) {
    editSomeSequences();
    save(dir / "work.dat");
    EXPECT_EQ(fakes.messages.shown, (std::vector<Shown>{{texts::kSave, texts::kDataSaved}}));
    EXPECT_FALSE(anyBreakpoint());
    // A copy, so that it can still be compared after the restart and the load below.
    const SequenceStore saved = f().data.store;
    EXPECT_EQ(saved.SeqStepCount[2], 2);
    EXPECT_EQ(readBytes(dir / "work.dat"), writeSequenceFile(saved));
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"work.dat"}));

    // A file written with "." loads where "," is the separator.
    fakes.regional.separator = ",";
    // The file is then read by a form started under the new separator, not by the one that wrote
    // it.
    restart();
    fakes.messages.shown.clear();
    load(dir / "work.dat");
    EXPECT_EQ(fakes.messages.shown, (std::vector<Shown>{{texts::kLoad, texts::kDataLoaded}}));
    EXPECT_EQ(f().data.store.SeqStepCount, saved.SeqStepCount);
    for (int s = 0; s < kSequences; ++s)
        for (int t = 0; t < saved.SeqStepCount[s]; ++t) {
            EXPECT_EQ(f().data.store.SeqData[s].Positions[t], saved.SeqData[s].Positions[t]);
            EXPECT_EQ(f().data.store.SeqData[s].Durations[t], saved.SeqData[s].Durations[t]);
        }
    EXPECT_EQ(f().data.CurrentSeq, 0);
    // The list shows sequence 0, with positions as degrees. The numbers fit half a degree per unit
    // around 128: (200 - 128) / 2 = 36 and (10 - 128) / 2 = -59.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "36 \u00B0\t36 \u00B0\t36 \u00B0\t36 \u00B0\t36 \u00B0\t36 \u00B0\t36 \u00B0\t36 "
                           "\u00B0\t36 \u00B0\t36 \u00B0\t36 \u00B0\t36 \u00B0\t100  ms\t",
                           "-59 \u00B0\t-59 \u00B0\t-59 \u00B0\t-59 \u00B0\t-59 \u00B0\t-59 \u00B0\t-59 "
                           "\u00B0\t-59 \u00B0\t-59 \u00B0\t-59 \u00B0\t-59 \u00B0\t-59 \u00B0\t250  ms\t"}));
    // After a load no step is selected, which is why LabelStep below shows "..." in place of a
    // number.
    EXPECT_EQ(f().ListSequence.ListIndex(), -1);
    EXPECT_EQ(f().data.EditBuffer[1][0], 10);
    EXPECT_FALSE(anyBreakpoint());
    EXPECT_EQ(f().LabelSeq.caption(), "Sequence N\u00B0 0");
    EXPECT_EQ(f().LabelStep.caption(), "Step N\u00B0 ...");
    // Four steps of 14 bytes: two in sequence 0 and two in sequence 2.
    EXPECT_EQ(f().LabelByte.caption(), "56 bytes");
    // Sequence 2 starts after the two steps of sequence 0, 2 * 14 = 28; the empty sequence 1 adds
    // nothing.
    EXPECT_EQ(f().data.SeqOffset[2], 28);
}

TEST_F(SequenceFilesTest, DialogsAskForTheFiltersExtensionNameAndReadOnlyBox) {
    // No answers are queued, so both clicks end as cancels, but the fake still records what was
    // asked for: the save as r[0], the load as r[1].
    f().SaveBuffer.click();
    f().LoadBuffer.click();
    const auto& r = fakes.fileDialog.requests;
    ASSERT_EQ(r.size(), 2u);
    const std::string filter = "Data Files (*.dat)|*.dat|Text Files(*.txt)|*.txt|All Files (*.*)|*.*";
    EXPECT_TRUE(r[0].save);
    EXPECT_EQ(r[0].request.filter, filter);
    EXPECT_EQ(r[0].request.defaultExtension, ".dat");
    EXPECT_FALSE(r[0].request.hideReadOnly);
    EXPECT_FALSE(r[1].save);
    EXPECT_EQ(r[1].request.filter, filter);
    EXPECT_EQ(r[1].request.defaultExtension, "");
    EXPECT_EQ(r[1].request.proposedName, "");
    EXPECT_TRUE(r[1].request.hideReadOnly);
}

TEST_F(SequenceFilesTest, SavesProposeNumberedNamesAlsoAfterACancel) {
    f().SaveBuffer.click();  // cancelled
    save(dir / "second.dat");
    const auto& r = fakes.fileDialog.requests;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].request.proposedName, "Sequences 1");
    EXPECT_EQ(r[1].request.proposedName, "Sequences 2");
    // The counter goes up with each click on save, whatever the dialog answers, so the cancelled
    // save used up number 1.
    EXPECT_EQ(f().SaveCounter, 2);
    EXPECT_EQ(fakes.messages.shown, (std::vector<Shown>{{texts::kSave, texts::kDataSaved}}));
}

TEST_F(SequenceFilesTest, CancelledSaveIsSilentButClearsBreakpointsAndStoresTheEditor) {
    addStep(50, 300);
    addStep(60, 300);
    f().CommandBrk.click();
    fakes.messages.shown.clear();
    f().SaveBuffer.click();
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_FALSE(anyBreakpoint());

    f().CommandClear.click();  // leaves the store behind
    // Clearing empties the editor but not the store, which still counts two steps. The second
    // cancelled save then has to bring that count to 0.
    ASSERT_EQ(f().data.store.SeqStepCount[0], 2);
    f().SaveBuffer.click();
    EXPECT_EQ(f().data.store.SeqStepCount[0], 0);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(SequenceFilesTest, CancelledLoadLosesNothing) {
    editSomeSequences();
    const auto before = lines();
    const SequenceStore store = f().data.store;
    f().LoadBuffer.click();
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_EQ(lines(), before);
    // Unlike a cancelled save, a cancelled load keeps the breakpoint.
    EXPECT_EQ(f().data.EditBuffer[0][kBreakRow], 1);
    EXPECT_EQ(f().data.CurrentSeq, 2);
    EXPECT_EQ(f().data.store.SeqStepCount, store.SeqStepCount);
    EXPECT_EQ(f().LabelSeq.caption(), "Sequence N\u00B0 2");
}

TEST_F(SequenceFilesTest, FileThatFailsToLoadLosesNothing) {
    std::string late = readBytes(kData / "example.dat");
    // The error comes as late as it can, after the earlier sequences have been read. A loader that
    // filled the form while reading would already have overwritten it by then.
    late.resize(late.find("Sequence 15"));  // everything but the last header
    writeBytes(dir / "late.dat", late);
    writeBytes(dir / "empty.dat", "");
    fs::create_directory(dir / "folder.dat");
    // A FIFO nobody writes to would hold the window; a device never ends.
    ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.dat");
    std::string wide = readBytes(kData / "example.dat");
    wide.insert(wide.find("\r\n"), std::string(5000, ' '));
    writeBytes(dir / "wide.dat", wide);
    editSomeSequences();
    const auto before = lines();
    const SequenceStore store = f().data.store;
    // Malformed is a format error; what is not there, or cannot be read as a file, says so.
    const char* malformed = "Format Error! Data Not Loaded!";
    const char* unreadable = "File Not Readable! Data Not Loaded!";
    // Only the first entry is spelled std::pair: the list takes its element type from it, and the
    // plain braces convert to that type.
    for (auto [name, headline] : {std::pair{"late.dat", malformed},
                                  {"empty.dat", malformed},
                                  {"folder.dat", unreadable},
                                  {"missing.dat", "File Not Found! Data Not Loaded!"},
                                  {"fifo.dat", unreadable},
                                  {"zero.dat", unreadable},
                                  {"wide.dat", malformed}}) {
        fakes.messages.shown.clear();
        load(dir / name);
        // The lines below index shown[0], so the test has to stop here if there is no message.
        ASSERT_EQ(fakes.messages.shown.size(), 1u) << name;
        EXPECT_EQ(fakes.messages.shown[0].title, "Load") << name;
        EXPECT_EQ(fakes.messages.shown[0].text, headline) << name;
        EXPECT_EQ(lines(), before) << name;
        EXPECT_EQ(f().data.EditBuffer[0][kBreakRow], 1) << name;
        EXPECT_EQ(f().data.CurrentSeq, 2) << name;
        EXPECT_EQ(f().data.store.SeqStepCount, store.SeqStepCount) << name;
        EXPECT_EQ(f().data.store.SeqData[0].Positions[0][0], 200) << name;
        EXPECT_EQ(f().LabelSeq.caption(), "Sequence N\u00B0 2") << name;
    }
}

// The box keeps its words; its details say where, as tolvane-cli check does.
TEST_F(SequenceFilesTest, AFileThatFailsSaysWhereInTheDetails) {
    const std::string good = readBytes(kData / "example.dat");
    std::string badHeader = good;
    // Replaces the ten characters of "Sequence 1" and keeps the line end. Having "\r\n" in the
    // search keeps it from matching "Sequence 10" and the like.
    badHeader.replace(badHeader.find("Sequence 1\r\n"), 10, "Sequence 2");
    std::string badStep = good;
    badStep.replace(badStep.find("200\t"), 4, "256\t");
    struct Case {
        const char* name;
        std::string bytes;
        std::string details;  // after the path
    };
    const Case cases[] = {
        {"lower.dat", "index\r\n", ":1: expected the line \"Index\""},
        {"header.dat", badHeader, ":21: expected the line \"Sequence 1\""},
        {"step.dat", badStep, ":20: expected step 1 of sequence 0: "},
    };
    for (const Case& c : cases) {
        writeBytes(dir / c.name, c.bytes);
        fakes.messages.details.clear();
        EXPECT_FALSE(f().LoadFile((dir / c.name).string())) << c.name;
        ASSERT_EQ(fakes.messages.details.size(), 1u) << c.name;
        // rfind with position 0 can match only at the start, so this tests a prefix. The message
        // for a bad step goes on after the part given in the table.
        EXPECT_EQ(fakes.messages.details[0].rfind((dir / c.name).string() + c.details, 0), 0u)
            << fakes.messages.details[0];
    }
    fakes.messages.details.clear();
    f().LoadFile((dir / "missing.dat").string());
    ASSERT_EQ(fakes.messages.details.size(), 1u);
    EXPECT_EQ(fakes.messages.details[0],
              (dir / "missing.dat").string() + ": cannot be read: No such file or directory");
    // The loop covers the messages of the three cases and leaves out the last, which belongs to
    // missing.dat. Writing i + 1 < size() avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < fakes.messages.shown.size(); ++i)
        EXPECT_EQ(fakes.messages.shown[i], (Shown{"Load", "Format Error! Data Not Loaded!"}));
    EXPECT_EQ(fakes.messages.shown.back(), (Shown{"Load", "File Not Found! Data Not Loaded!"}));
}

// The command line, a drop and Recent Files load through the same path as the menu.
TEST_F(SequenceFilesTest, AFileChosenElsewhereLoadsAsLoadBufferLoadsIt) {
    std::vector<std::string> used;
    // Collects the paths the form reports as used, to be compared as a whole at the end of the
    // test.
    f().onFileUsed = [&](const std::string& path) { used.push_back(path); };
    editSomeSequences();
    const auto before = lines();
    writeBytes(dir / "bad.dat", "Index\r\n");
    EXPECT_FALSE(f().LoadFile((dir / "bad.dat").string()));
    EXPECT_EQ(lines(), before) << "a bad file loses nothing";
    EXPECT_TRUE(f().LoadFile((kData / "example.dat").string()));
    EXPECT_EQ(f().data.CurrentSeq, 0);
    EXPECT_EQ(f().ListSequence.ListCount(), 2);
    EXPECT_FALSE(anyBreakpoint());
    EXPECT_EQ(fakes.messages.shown,
              (std::vector<Shown>{{texts::kLoad, texts::kFormatError}, {texts::kLoad, texts::kDataLoaded}}));
    // Has to come before the clicks below, which do open dialogs.
    EXPECT_TRUE(fakes.fileDialog.requests.empty()) << "no dialog";

    // Only what was loaded or saved counts as used, not a cancel or a failure.
    f().LoadBuffer.click();
    load(dir / "bad.dat");
    save(dir / "saved.dat");
    fs::create_directory(dir / "folder.dat");
    save(dir / "folder.dat");
    // Of the tries above, two appear here: the load of example.dat and the save to saved.dat. The
    // cancel, the two loads of bad.dat and the save onto a directory do not.
    EXPECT_EQ(used,
              (std::vector<std::string>{(kData / "example.dat").string(), (dir / "saved.dat").string()}));
}

TEST_F(SequenceFilesTest, TextNameAndHandMadeFileLoad) {
    // The same bytes under another extension load just as well.
    fs::copy_file(kData / "example.dat", dir / "copy.txt");
    load(dir / "copy.txt");
    EXPECT_EQ(f().data.store.SeqStepCount[0], 2);
    EXPECT_EQ(f().ListSequence.ListCount(), 2);
    EXPECT_EQ(f().data.EditBuffer[1][kDurationRow], 1000);

    load(kData / "handmade.txt");
    EXPECT_EQ(f().data.store.SeqStepCount[1], 2);
    EXPECT_EQ(f().data.EditBuffer[0][0], 255);
    EXPECT_EQ(f().data.EditBuffer[0][kDurationRow], 12);
    EXPECT_EQ(fakes.messages.shown,
              (std::vector<Shown>{{texts::kLoad, texts::kDataLoaded}, {texts::kLoad, texts::kDataLoaded}}));
}

TEST_F(SequenceFilesTest, LoadOverTheBudgetWarnsAndStillLoads) {
    SequenceStore full;
    // Sets the step counts alone; the positions and durations keep the values a new store has.
    for (auto& count : full.SeqStepCount) count = kSteps;
    writeBytes(dir / "full.dat", writeSequenceFile(full));
    load(dir / "full.dat");
    // The order matters: the warning about memory comes first, and the load still reports success
    // after it.
    EXPECT_EQ(fakes.messages.shown, (std::vector<Shown>{{texts::kProgram, texts::outOfMemory()},
                                                        {texts::kLoad, texts::kDataLoaded}}));
    EXPECT_EQ(f().ListSequence.ListCount(), kSteps);
    // 16 sequences * 256 steps * 14 bytes = 57344.
    EXPECT_EQ(f().LabelByte.caption(), "57344 bytes");
}

TEST_F(SequenceFilesTest, SaveReplacesAnExistingFileWholeAndThroughALink) {
    writeBytes(dir / "old.dat", std::string(5000, 'x'));
    fs::create_symlink(dir / "old.dat", dir / "link.dat");
    save(dir / "link.dat");
    // The save has to write through the link to old.dat. Renaming a new file onto link.dat would
    // turn the link into a plain file and leave old.dat full of 'x'.
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
    EXPECT_EQ(readBytes(dir / "old.dat"), readBytes(kData / "empty.dat"));
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"link.dat", "old.dat"}));
}

TEST_F(SequenceFilesTest, SaveKeepsWhatTheTargetIs) {
    editSomeSequences();
    const std::string expected = writeSequenceFile(f().data.store);
    // A read-only file is refused, as cp refuses it.
    writeBytes(dir / "locked.dat", "old");
    fs::permissions(dir / "locked.dat",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    save(dir / "locked.dat");
    EXPECT_EQ(readBytes(dir / "locked.dat"), "old");
    EXPECT_EQ(fs::status(dir / "locked.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // Hard links keep sharing the file.
    writeBytes(dir / "linked.dat", std::string(100000, 'x'));
    fs::create_hard_link(dir / "linked.dat", dir / "other.dat");
    // Needs a write into the existing file. Putting a new file in its place would leave other.dat
    // with the 'x' bytes and bring the link count down to 1.
    save(dir / "linked.dat");
    EXPECT_EQ(readBytes(dir / "other.dat"), expected);
    EXPECT_EQ(fs::hard_link_count(dir / "linked.dat"), 2u);

    // A device takes the bytes and stays a device.
    fs::create_symlink("/dev/null", dir / "null.dat");
    save(dir / "null.dat");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(dir / "null.dat"));

    // Nobody reads this FIFO: the save is refused and the FIFO stays.
    ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0600), 0);
    save(dir / "fifo.dat");
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.dat"));
    // One text for each save, in order: locked.dat refused, linked.dat and null.dat saved,
    // fifo.dat refused.
    EXPECT_EQ(fakes.messages.takeTexts(),
              (std::vector<std::string>{texts::kDataNotSaved, texts::kDataSaved, texts::kDataSaved,
                                        texts::kDataNotSaved}));
    EXPECT_EQ(filesInDir(),
              (std::vector<std::string>{"fifo.dat", "linked.dat", "locked.dat", "null.dat", "other.dat"}));
}

TEST_F(SequenceFilesTest, SaveThatCannotWriteSaysSoAndTouchesNothing) {
    writeBytes(dir / "plain", "keep");
    fs::create_directory(dir / "taken.dat");
    writeBytes(dir / "taken.dat" / "inside", "keep");
    // Three ways to fail: the parent is a plain file, the target is itself a directory with
    // something in it, and the parent directory does not exist.
    for (const fs::path& target : {dir / "plain" / "x.dat", dir / "taken.dat", dir / "no" / "x.dat"}) {
        fakes.messages.shown.clear();
        save(target);
        EXPECT_EQ(fakes.messages.shown, (std::vector<Shown>{{texts::kSave, texts::kDataNotSaved}})) << target;
    }
    EXPECT_EQ(readBytes(dir / "plain"), "keep");
    EXPECT_EQ(readBytes(dir / "taken.dat" / "inside"), "keep");
    // Neither a temporary file nor a new directory "no" may be left behind.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"plain", "taken.dat"}));
}

}  // namespace
}  // namespace tolvane::test
