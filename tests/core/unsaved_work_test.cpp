/*
 * Checks that unsaved sequences are not dropped unasked when the window closes or a load would
 * replace them, and that an autosave keeps them when nobody can answer. The form compares its
 * sequences with those last saved or loaded; the result decides the title mark, whether the
 * autosave timer runs and whether a question is asked. Answers are prepared before the action:
 * file dialogs take queued paths, questions read a preset choice, and the fake autosave holds its
 * file in memory. restart() makes a new form while the fakes keep their contents, so tests clear
 * what they are about to count.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/form_fixture.h"
#include "files/sequence_file.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// A form test with a temporary directory of its own, since saves and loads go through real files
// here, and a counter for how often the form ended the program.
class UnsavedWorkTest : public FormTest {
protected:
    void SetUp() override {
        // mkdtemp() replaces the six X in place, so it needs a writable string, and dir can be set
        // only after the call. The end hook is set on the present form; a test that restarts and
        // counts ends has to set it again.
        std::string name = (fs::temp_directory_path() / "tolvane-unsaved-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
        f().onEndProgram = [this] { ++ended; };
    }
    void TearDown() override { fs::remove_all(dir); }

    void addSteps(int count) {
        for (int i = 0; i < count; ++i) {
            // Appends after the last line. Each step is an edit of its own, so two steps take two
            // Undos.
            f().ListSequence.setListIndex(f().ListSequence.ListCount() - 1);
            addStep(100 + i, 100);
        }
    }
    bool modified() const { return form->window.modified(); }
    // The next save dialog chooses this file.
    fs::path saveTo(const std::string& name) {
        // The path waits in a queue until a file dialog opens, so paths must be queued in the
        // order of the dialogs. With nothing queued the dialog counts as cancelled.
        fakes.fileDialog.answers.push_back((dir / name).string());
        return dir / name;
    }
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    fs::path dir;
    int ended = 0;
};

TEST_F(UnsavedWorkTest, TheTitleShowsChangesUntilTheyAreSavedOrLoaded) {
    EXPECT_FALSE(modified());
    addSteps(2);
    EXPECT_TRUE(modified());
    // The mark comes from a comparison with the starting state, not from a note that something was
    // edited, so undoing both steps clears it.
    f().Undo.click();
    f().Undo.click();
    EXPECT_FALSE(modified()) << "back where the run began";
    f().Redo.click();
    EXPECT_TRUE(modified());

    const fs::path file = saveTo("a.dat");
    // One of the two steps was redone, so the file holds one step. From here on this is the state
    // that changes are measured against.
    f().SaveBuffer.click();
    EXPECT_FALSE(modified());
    f().ListSequence.setListIndex(0);
    f().CommandBrk.click();
    f().CommandMoreSeq.click();
    EXPECT_FALSE(modified()) << "a breakpoint or a change of sequence is no change of the sequences";
    // Goes back to the sequence that holds the saved step, so that Clear has something to remove.
    f().CommandLessSeq.click();
    f().CommandClear.click();
    EXPECT_TRUE(modified());

    fakes.fileDialog.answers.push_back(file.string());
    f().LoadBuffer.click();
    EXPECT_FALSE(modified());
    // The load is itself an edit that can be undone, and it made the file's content the new
    // reference. Undo returns to the cleared list, which differs from it; Redo matches it again.
    f().Undo.click();
    EXPECT_TRUE(modified()) << "the cleared list was never saved";
    f().Redo.click();
    EXPECT_FALSE(modified());

    fakes.fileDialog.answers.push_back((dir / "none.dat").string());
    f().LoadBuffer.click();
    EXPECT_FALSE(modified()) << "a load that failed changed nothing";
}

TEST_F(UnsavedWorkTest, AutosaveEveryTwoMinutesWhileThereAreChanges) {
    FakeTimer& timer = fakes.autosaveTimer;
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(timer.interval(), 2 * 60 * 1000);
    // The first change starts the timer, but nothing is written before the first tick.
    addSteps(3);
    EXPECT_TRUE(timer.running());
    EXPECT_FALSE(fakes.autosave.kept);
    timer.tick();
    ASSERT_TRUE(fakes.autosave.kept);
    // The autosave is written in the format of the sequence file, so the normal reader can check
    // it.
    const auto kept = readSequenceFile(*fakes.autosave.kept, ".");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->SeqStepCount[0], 3);

    // A drag leaves the store behind the list; the autosave keeps what the list shows.
    f().ListSequence.setListIndex(0);
    f().ListSequence.mouseDown();
    f().ListSequence.setListIndex(2);
    f().ListSequence.mouseUp();
    timer.tick();
    EXPECT_EQ(readSequenceFile(*fakes.autosave.kept, ".")->SeqData[0].Positions[2][0], 100);
    EXPECT_EQ(f().data.store.SeqData[0].Positions[2][0], 102) << "the store itself is untouched";

    saveTo("a.dat");
    f().SaveBuffer.click();
    EXPECT_FALSE(timer.running());
    EXPECT_FALSE(fakes.autosave.kept) << "a save removes the autosave";
    // The saved state is the reference now: Undo leaves it and starts the timer, Redo returns to
    // it and stops the timer.
    f().Undo.click();
    EXPECT_TRUE(timer.running());
    const int writes = fakes.autosave.writes;
    f().Redo.click();
    EXPECT_FALSE(timer.running());
    // True here means that no work would be lost, not that a file was written.
    EXPECT_TRUE(f().autosaveNow());
    EXPECT_EQ(fakes.autosave.writes, writes) << "nothing unsaved, nothing written";
}

TEST_F(UnsavedWorkTest, ClosingAndQuitAskBeforeUnsavedChangesWouldBeDropped) {
    using Choice = Questions::SaveChoice;
    struct Case {
        const char* what;
        bool edited;
        Choice answer;
        bool saveChosen;  // the save dialog chooses a file rather than cancel
        bool ends;
        // Whether the autosave put there beforehand survives: it is gone when the program may end
        // and stays when the close is given up.
        bool autosaveKept;
    };
    // In the third row no path is queued, so the save dialog is cancelled and the close is given
    // up although the answer was Save.
    const std::vector<Case> cases = {
        {"nothing unsaved", false, Choice::Cancel, false, true, false},
        {"Save", true, Choice::Save, true, true, false},
        {"Save, then the dialog is cancelled", true, Choice::Save, false, false, true},
        {"Discard", true, Choice::Discard, false, true, false},
        {"Cancel", true, Choice::Cancel, false, false, true},
    };
    for (bool quit : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(quit ? "Quit, " : "close box, ") + c.what);
            restart();
            ended = 0;
            // The hook from SetUp() was set on the form before restart(), so the new form needs
            // its own.
            f().onEndProgram = [this] { ++ended; };
            f().ComboPort.choose(0);
            fakes.questions.asked.clear();
            fakes.questions.saveChoice = c.answer;
            // Filled in advance, so that the removal can be seen even in the case without edits.
            fakes.autosave.kept = "left by an earlier autosave";
            if (c.edited) addSteps(2);
            const auto before = lines();
            fs::path file;
            if (c.saveChosen) file = saveTo("closing.dat");
            // Bytes sent while the case was set up must not count in the checks below.
            fakes.port.written.clear();

            bool closes = false;
            if (quit) {
                f().Quit.click();
                closes = ended == 1;
            } else {
                // confirmClose() gives its verdict as a result, while Quit goes on to the end
                // hook. The byte sent on the way out is therefore checked for Quit alone.
                closes = f().confirmClose();
            }
            EXPECT_EQ(closes, c.ends);
            EXPECT_EQ(fakes.questions.asked.size(), c.edited ? 1u : 0u);
            if (c.edited) {
                EXPECT_EQ(fakes.questions.asked[0].title, "Save");
                EXPECT_EQ(fakes.questions.asked[0].text, "Unsaved sequences! Save them before closing?");
            }
            EXPECT_EQ(fakes.autosave.kept.has_value(), c.autosaveKept);
            if (c.saveChosen) {
                EXPECT_EQ(readSequenceFile(contents(file), ".")->SeqStepCount[0], 2);
            }
            if (!c.ends) {
                EXPECT_EQ(lines(), before);
                EXPECT_TRUE(modified());
                EXPECT_TRUE(fakes.port.written.empty()) << "the board is still under control";
            }
            if (quit && c.ends) {
                EXPECT_EQ(fakes.port.written, (std::vector<std::uint8_t>{0}));
            }
            // After Discard a tick on the way out keeps nothing after all.
            fakes.autosaveTimer.running_ = true;
            fakes.autosaveTimer.tick();
            if (c.answer == Choice::Discard) {
                EXPECT_FALSE(fakes.autosave.kept);
            }
            fakes.messages.takeTexts();
        }
    }
}

// As a signal closes the window: nobody can answer, so nothing asks.
TEST_F(UnsavedWorkTest, ClosingWithoutAskingKeepsTheChangesInTheAutosave) {
    f().ComboPort.choose(0);
    fakes.port.written.clear();
    EXPECT_TRUE(f().autosaveNow());
    f().Form_Unload();
    EXPECT_FALSE(fakes.autosave.kept) << "nothing unsaved";
    EXPECT_EQ(fakes.port.written, (std::vector<std::uint8_t>{0})) << "the board is let go";

    restart();
    addSteps(4);
    // The order matters: autosaveNow() writes the four steps, and Form_Unload(), which asks
    // nothing, must then leave that file in place.
    EXPECT_TRUE(f().autosaveNow());
    f().Form_Unload();
    ASSERT_TRUE(fakes.autosave.kept);
    EXPECT_EQ(readSequenceFile(*fakes.autosave.kept, ".")->SeqStepCount[0], 4);
    EXPECT_TRUE(fakes.questions.asked.empty());

    // The four steps are still unsaved, so a write is due, and its failure has to come back as
    // false.
    fakes.autosave.writable = false;
    EXPECT_FALSE(f().autosaveNow());
}

TEST_F(UnsavedWorkTest, ClosingDuringATransferAsksNothingAndKeepsTheChanges) {
    f().ComboPort.choose(0);
    addSteps(2);
    bool closes = false;
    // The pump runs inside the click on CommandErase, so this is a close that arrives in the
    // middle of a transfer. Calls outside a transfer are passed over, since confirmClose() would
    // ask about the two unsaved steps there.
    fakes.pump.onPump = [this, &closes] {
        if (!f().transferRunning()) return;
        closes = f().confirmClose();
        f().Command1.click();
    };
    f().CommandErase.click();
    EXPECT_TRUE(closes);
    EXPECT_TRUE(fakes.questions.asked.empty());
    // The test makes no timer tick, so the steps reached the autosave by way of the close.
    ASSERT_TRUE(fakes.autosave.kept);
    EXPECT_EQ(readSequenceFile(*fakes.autosave.kept, ".")->SeqStepCount[0], 2);
}

TEST_F(UnsavedWorkTest, AStartOffersWhatAnEarlierRunLeft) {
    SequenceStore left;
    // Three steps, none and two: the empty sequence in the middle shows that steps return to their
    // own slot.
    left.SeqStepCount = {3, 0, 2};
    left.SeqData[2].Durations[1] = 640;
    struct Case {
        const char* what;
        std::optional<std::string> kept;
        bool yes;
        bool asked;
        bool restored;
    };
    // The unreadable case has yes set and still expects no question: a file that cannot be read is
    // passed over before anything is offered.
    for (const Case& c : {Case{"restored", writeSequenceFile(left), true, true, true},
                          Case{"declined", writeSequenceFile(left), false, true, false},
                          Case{"unreadable", std::string("Index\r\n"), true, false, false},
                          Case{"nothing left", std::nullopt, true, false, false}}) {
        SCOPED_TRACE(c.what);
        fakes.autosave.kept = c.kept;
        fakes.questions.yes = c.yes;
        fakes.questions.asked.clear();
        restart();
        f().offerAutosave();
        ASSERT_EQ(fakes.questions.asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(fakes.questions.asked[0].title, "Load");
            EXPECT_EQ(fakes.questions.asked[0].text, "Restore unsaved sequences from /data/autosave-0.dat?");
        }
        EXPECT_EQ(f().data.store.SeqStepCount[2], c.restored ? 2 : 0);
        EXPECT_EQ(f().ListSequence.ListCount(), c.restored ? 3 : 0);
        EXPECT_EQ(modified(), c.restored) << "restored work is saved nowhere yet";
        EXPECT_EQ(fakes.autosave.kept, c.kept) << "it stays until it is saved, discarded or replaced";
        if (c.restored) {
            EXPECT_EQ(f().Undo.caption(), "Undo Restore");
            // The restore is one edit on top of an empty start, so undoing it leads back to a
            // state with nothing unsaved.
            f().Undo.click();
            EXPECT_EQ(f().data.store.SeqStepCount[0], 0);
            EXPECT_FALSE(modified());
        }
    }
}

// "Load Buffer", Recent Files, a drop and the command line ask before unsaved work is replaced.
TEST_F(UnsavedWorkTest, ALoadOverUnsavedWorkAsksFirst) {
    using Choice = Questions::SaveChoice;
    // One step in the file against three unsaved ones, so the line count tells which of them is in
    // the list.
    SequenceStore other;
    other.SeqStepCount = {1};
    const fs::path good = dir / "other.dat";
    std::ofstream(good, std::ios::binary) << writeSequenceFile(other);
    struct Case {
        const char* what;
        Choice answer;
        bool saveChosen;
        bool loads;
    };
    // The menu and LoadFile() lead to the same question. LoadFile() also returns the outcome,
    // while after the menu it shows in the list alone.
    for (bool menu : {true, false}) {
        for (const Case& c :
             {Case{"Save", Choice::Save, true, true},
              Case{"Save, then the dialog is cancelled", Choice::Save, false, false},
              Case{"Discard", Choice::Discard, false, true}, Case{"Cancel", Choice::Cancel, false, false}}) {
            SCOPED_TRACE(std::string(menu ? "Load Buffer, " : "a file named elsewhere, ") + c.what);
            restart();
            addSteps(3);
            const auto before = lines();
            fakes.questions.asked.clear();
            fakes.questions.saveChoice = c.answer;
            // The open dialog comes first, then the save dialog of the question.
            if (menu) fakes.fileDialog.answers.push_back(good.string());
            fs::path saved;
            // LoadFile() has its path as an argument and opens no dialog for it, so in that round
            // this is the first path queued and goes to the save dialog.
            if (c.saveChosen) saved = saveTo("kept.dat");
            if (menu)
                f().LoadBuffer.click();
            else
                EXPECT_EQ(f().LoadFile(good.string()), c.loads);
            ASSERT_EQ(fakes.questions.asked.size(), 1u);
            EXPECT_EQ(fakes.questions.asked[0].title, "Load");
            EXPECT_EQ(fakes.questions.asked[0].text, "Unsaved sequences! Save them before loading others?");
            EXPECT_EQ(f().ListSequence.ListCount(), c.loads ? 1 : 3);
            // After a load the list matches its file, whichever answer let it through. A load
            // given up leaves the three steps unsaved, also when Save was chosen and its dialog
            // cancelled.
            EXPECT_EQ(modified(), !c.loads);
            if (!c.loads) {
                EXPECT_EQ(lines(), before);
            }
            if (c.saveChosen) {
                EXPECT_EQ(readSequenceFile(contents(saved), ".")->SeqStepCount[0], 3);
            }
            fakes.messages.takeTexts();
        }
    }

    // A file that would fail asks nothing and changes nothing; nothing unsaved asks nothing.
    restart();
    addSteps(2);
    fakes.questions.asked.clear();
    std::ofstream(dir / "bad.dat", std::ios::binary) << "Index\r\n";
    // The file has to be read before the question is put. Otherwise the user would save or drop
    // work for a load that cannot happen.
    EXPECT_FALSE(f().LoadFile((dir / "bad.dat").string()));
    EXPECT_FALSE(f().LoadFile((dir / "none.dat").string()));
    EXPECT_TRUE(fakes.questions.asked.empty());
    EXPECT_EQ(f().ListSequence.ListCount(), 2);
    // Once the two steps are saved, the next load may replace them without asking.
    saveTo("b.dat");
    f().SaveBuffer.click();
    EXPECT_TRUE(f().LoadFile(good.string()));
    EXPECT_TRUE(fakes.questions.asked.empty());
}

// After a crash, `tolvane FILE` offers the autosave first; the restored work is unsaved work.
TEST_F(UnsavedWorkTest, RestoredWorkIsNotReplacedByTheFileNamedAtStart) {
    // Four steps in the autosave and one in the named file, so the line count shows which of the
    // two the list holds.
    SequenceStore left;
    left.SeqStepCount = {4};
    SequenceStore other;
    other.SeqStepCount = {1};
    const fs::path file = dir / "named.dat";
    std::ofstream(file, std::ios::binary) << writeSequenceFile(other);
    for (auto answer : {Questions::SaveChoice::Cancel, Questions::SaveChoice::Discard}) {
        const bool cancel = answer == Questions::SaveChoice::Cancel;
        SCOPED_TRACE(cancel ? "Cancel" : "Discard");
        fakes.autosave.kept = writeSequenceFile(left);
        restart();
        fakes.questions.yes = true;
        fakes.questions.saveChoice = answer;
        fakes.questions.asked.clear();
        fakes.messages.takeTexts();
        f().offerAutosave();
        EXPECT_TRUE(modified()) << "restored work is marked";
        // The restore counts as a change, so the file named at the start meets the same question
        // as other loads. The result is false when Cancel keeps the restored steps.
        EXPECT_EQ(f().LoadStartFile(file.string()), !cancel);
        ASSERT_EQ(fakes.questions.asked.size(), 2u) << "restore, then the question about the file";
        EXPECT_EQ(fakes.questions.asked[1].text, "Unsaved sequences! Save them before loading others?");
        EXPECT_EQ(f().ListSequence.ListCount(), cancel ? 4 : 1);
        EXPECT_EQ(modified(), cancel);
        EXPECT_EQ(fakes.messages.takeTexts(),
                  std::vector<std::string>{cancel ? "Data Not Loaded! The unsaved sequences are kept."
                                                  : "Data Loaded!"});
        // This holds for Discard as well: dropping the work for a load leaves the autosave, while
        // Discard at a close removes it.
        EXPECT_TRUE(fakes.autosave.kept) << "the restored work stays in the autosave";
        if (cancel) {
            // Quitting still asks, and Cancel there keeps everything.
            fakes.questions.asked.clear();
            f().Quit.click();
            EXPECT_EQ(fakes.questions.asked.size(), 1u);
            EXPECT_TRUE(fakes.autosave.kept);
        }
    }
}

TEST_F(UnsavedWorkTest, AnAutosaveThatFailsIsSaidOnceAndTheEndSaysNothingWasKept) {
    fakes.autosave.writable = false;
    addSteps(2);
    EXPECT_TRUE(f().unsavedWorkKept()) << "no autosave has failed yet";
    fakes.autosaveTimer.tick();
    EXPECT_EQ(fakes.messages.notices, 1);
    EXPECT_EQ(fakes.messages.takeTexts(),
              std::vector<std::string>{"Unsaved sequences cannot be kept in /data: No space left on device! "
                                       "The autosave is tried again in two minutes."});
    EXPECT_TRUE(fakes.autosaveTimer.running()) << "tried again at the next tick";
    fakes.autosaveTimer.tick();
    // The counter goes up for refused attempts too: two ticks make two attempts but one notice.
    EXPECT_EQ(fakes.autosave.writes, 2);
    EXPECT_EQ(fakes.messages.notices, 1) << "said once";
    // The way a signal ends it: the autosave once more, then the unload.
    EXPECT_FALSE(f().autosaveNow());
    f().Form_Unload();
    // The failure must still be known after the unload, when the end of the program asks for it.
    EXPECT_FALSE(f().unsavedWorkKept());

    // Once the folder takes it again, the work is kept and a new failure is said again.
    restart();
    fakes.messages.notices = 0;
    addSteps(1);
    // The autosave is still refused here, as set at the top. The three ticks are refused, written
    // and refused; the success between them arms the notice again, giving 1 + 1 = 2. The third
    // tick tries to write although nothing changed since the second.
    fakes.autosaveTimer.tick();
    fakes.autosave.writable = true;
    fakes.autosaveTimer.tick();
    EXPECT_TRUE(f().unsavedWorkKept());
    fakes.autosave.writable = false;
    fakes.autosaveTimer.tick();
    EXPECT_EQ(fakes.messages.notices, 2);
}

TEST_F(UnsavedWorkTest, AStartOffersWhatEveryCopyNoLongerRunningLeft) {
    SequenceStore first;
    first.SeqStepCount = {2};
    SequenceStore second;
    second.SeqStepCount = {5};
    // Files of other copies, while this copy's own slot is empty. The first cannot be read and is
    // passed over, so two questions remain, in the order of this list.
    fakes.autosave.others = {{"/data/autosave-1.dat", "not a sequence file"},
                             {"/data/autosave-2.dat", writeSequenceFile(first)},
                             {"/data/autosave-3.dat", writeSequenceFile(second)}};
    fakes.autosave.kept.reset();
    restart();
    fakes.questions.yes = false;
    fakes.questions.asked.clear();
    f().offerAutosave();
    ASSERT_EQ(fakes.questions.asked.size(), 2u);
    EXPECT_EQ(fakes.questions.asked[0].text, "Restore unsaved sequences from /data/autosave-2.dat?");
    EXPECT_EQ(fakes.questions.asked[1].text, "Restore unsaved sequences from /data/autosave-3.dat?");
    EXPECT_TRUE(fakes.autosave.forgotten.empty()) << "declined ones stay";

    // The first yes ends the offers, so autosave-3 is not asked about and stays. The accepted work
    // moves: it is written to this copy's own slot without waiting for a tick, and autosave-2 is
    // forgotten.
    fakes.questions.yes = true;
    fakes.questions.asked.clear();
    restart();
    f().offerAutosave();
    ASSERT_EQ(fakes.questions.asked.size(), 1u) << "one editor takes one restore";
    EXPECT_EQ(f().ListSequence.ListCount(), 2);
    ASSERT_TRUE(fakes.autosave.kept) << "kept in this copy's own slot";
    EXPECT_EQ(readSequenceFile(*fakes.autosave.kept, ".")->SeqStepCount[0], 2);
    EXPECT_EQ(fakes.autosave.forgotten, std::vector<std::string>{"/data/autosave-2.dat"});
}

TEST_F(UnsavedWorkTest, TheWindowNamesTheFileItsSequencesComeFrom) {
    EXPECT_EQ(f().window.filePath(), "");
    addSteps(1);
    const fs::path file = saveTo("named.dat");
    f().SaveBuffer.click();
    EXPECT_EQ(f().window.filePath(), file.string());
    f().CommandClearAll.click();
    EXPECT_EQ(f().window.filePath(), "") << "the sequences no longer come from that file";
    // Clearing all sequences was a change, so LoadFile() asks about it; with Discard the load goes
    // on and sets the path again.
    fakes.questions.saveChoice = Questions::SaveChoice::Discard;
    EXPECT_TRUE(f().LoadFile(file.string()));
    EXPECT_EQ(f().window.filePath(), file.string());
    EXPECT_FALSE(f().LoadFile((dir / "missing.dat").string()));
    EXPECT_EQ(f().window.filePath(), file.string()) << "a failed load changes nothing";
}

}  // namespace
}  // namespace tolvane::test
