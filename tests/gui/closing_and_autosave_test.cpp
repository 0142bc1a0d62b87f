/*
 * Checks what becomes of unsaved sequences when the program ends, whether it is closed, quits or
 * is killed, and how the autosave slots are shared, kept and offered again. Program joins the
 * fakes with the real QtQuestions and QtAutosaveStore in a temporary folder, so its questions are
 * true modal boxes. A call that opens one returns only when it is answered, which is why a
 * BoxAnswer has to be in place beforehand. The store tests use QtAutosaveStore alone, several at a
 * time to play several running copies.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

#include "fakes/fake_platform.h"
#include "files/sequence_file.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/qt_questions.h"
#include "qt/qt_autosave_store.h"

namespace tolvane::test {
namespace {

// Answers the next message box that shows with `button`, and tells what it said.
class BoxAnswer {
public:
    // Looks every 5 ms for a modal message box. The timer goes on firing while the box is up
    // because the box runs an event loop of its own, and that is what lets this answer a call that
    // is still waiting.
    explicit BoxAnswer(QMessageBox::StandardButton button) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // Stopped before the click, so one object answers one box; a second box needs a second
            // BoxAnswer. Title and text are copied first because the box may be gone once it is
            // clicked.
            timer_.stop();
            title = box->windowTitle().toStdString();
            text = box->text().toStdString();
            ++shown;
            box->button(button)->click();
        });
        timer_.start();
    }
    std::string title;
    std::string text;
    int shown = 0;

private:
    QTimer timer_;
};

// A window on fakes, with the real questions and the real autosave in a folder of its own.
struct Program {
    explicit Program(const QString& folder) : autosave(folder) {
        // Closing the last window would otherwise ask the whole test application to quit.
        window.setAttribute(Qt::WA_QuitOnClose, false);
        // Set here and not at construction, because the window is declared after the questions and
        // does not exist when they are built.
        questions.setParent(&window);
        // The end of the program is only counted. The window therefore stays visible after Quit.
        form.onEndProgram = [this] { ++ended; };
        window.show();
    }
    void addSteps(int count) {
        for (int i = 0; i < count; ++i) {
            // Selects the entry before the new one: none (-1) for the first step, then the last
            // entry of a list that began empty.
            form.ListSequence.setListIndex(i - 1);
            form.CommandAdd.click();
        }
    }
    std::optional<SequenceStore> kept() {
        // Goes back to the store each time, so the result is what is kept now and not what the
        // form holds.
        auto bytes = autosave.read();
        if (!bytes) return std::nullopt;
        return readSequenceFile(*bytes, ".");
    }

    FakePlatform fakes;
    gui::QtQuestions questions;
    gui::QtAutosaveStore autosave;
    // Bound in the same order as in FakePlatform, with two of the fakes replaced. Each member from
    // here on is built from those above it and destroyed before them, so the order of declaration
    // matters.
    Platform platform{fakes.messages, fakes.fileDialog, fakes.port, fakes.timer, fakes.pump,
                      fakes.regional, fakes.clipboard,  questions,  autosave,    fakes.autosaveTimer};
    Form1 form{platform};
    gui::MainWindow window{form};
    int ended = 0;
};

TEST(ClosingTest, CloseBoxAndQuitAskWhatBecomesOfUnsavedChanges) {
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        // Whether the file dialog returns a name. Without one it counts as cancelled, and a
        // cancelled save must stop the closing as the Cancel button does.
        bool saveChosen;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"Save", QMessageBox::Save, true, true},
        {"Save, then the dialog is cancelled", QMessageBox::Save, false, false},
        {"Discard", QMessageBox::Discard, false, true},
        {"Cancel", QMessageBox::Cancel, false, false},
    };
    for (bool quit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(quit ? "Quit, " : "close box, ") + c.what);
            QTemporaryDir dir;
            Program p(dir.filePath("data"));
            p.addSteps(3);
            // The tick makes the autosave write first. Otherwise the check further down that it
            // was removed would pass with nothing ever kept.
            p.fakes.autosaveTimer.tick();
            ASSERT_TRUE(p.kept());
            const QString file = dir.filePath("saved.dat");
            if (c.saveChosen) p.fakes.fileDialog.answers.push_back(file.toStdString());

            BoxAnswer box(c.answer);
            bool closed = false;
            if (quit) {
                p.form.Quit.click();
                // Quit gives no result, so its success is read from the count kept by
                // onEndProgram.
                closed = p.ended == 1;
            } else {
                closed = p.window.close();
            }
            EXPECT_EQ(box.shown, 1);
            EXPECT_EQ(box.title, "Save");
            EXPECT_EQ(box.text, "Unsaved sequences! Save them before closing?");
            EXPECT_EQ(closed, c.ends);
            // Quit leaves the window to whoever ends the program, here a mere counter, so it is
            // visible in every Quit round. The close box hides it just when closing went through.
            EXPECT_EQ(p.window.isVisible(), quit || !c.ends);
            EXPECT_EQ(QFile::exists(file), c.saveChosen);
            // Saved or discarded, the autosave is gone; after a cancel it is still there.
            EXPECT_EQ(p.kept().has_value(), !c.ends) << "ended as the user chose: nothing left to offer";
            if (!c.ends) {
                EXPECT_EQ(p.form.ListSequence.ListCount(), 3);
                EXPECT_TRUE(p.window.isWindowModified());
            }
        }
    }
}

TEST(ClosingTest, WithoutUnsavedChangesNothingAsks) {
    QTemporaryDir dir;
    Program p(dir.filePath("data"));
    p.addSteps(2);
    // Two steps added and two undone leave the form as it started, which must not count as
    // unsaved.
    p.form.Undo.click();
    p.form.Undo.click();
    // Here as a guard: should a box appear after all, it is answered and counted, and the test
    // fails without hanging.
    BoxAnswer box(QMessageBox::Cancel);
    EXPECT_TRUE(p.window.close());
    p.form.Quit.click();
    EXPECT_EQ(p.ended, 1);
    // Leaves the 5 ms timer time for several looks, so a box that comes late is noticed too.
    QTest::qWait(20);
    EXPECT_EQ(box.shown, 0);
}

TEST(ClosingTest, AnEndThatCannotWaitKeepsTheChangesInsteadOfAsking) {
    QTemporaryDir dir;
    Program p(dir.filePath("data"));
    p.addSteps(4);
    BoxAnswer box(QMessageBox::Cancel);
    // The autosave timer has not ticked in this test, so the closing itself must have written the
    // four steps.
    p.window.closeWithoutAsking();
    EXPECT_FALSE(p.window.isVisible());
    ASSERT_TRUE(p.kept());
    EXPECT_EQ(p.kept()->SeqStepCount[0], 4);
    QTest::qWait(20);
    EXPECT_EQ(box.shown, 0);
}

TEST(AutosaveStoreTest, EachRunningProgramKeepsItsOwnAndWritesItWhole) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Tolvane");
    auto first = std::make_unique<gui::QtAutosaveStore>(folder);
    gui::QtAutosaveStore second(folder);
    // The first store takes its slot here, before the second is asked for its own. That order
    // makes the first one autosave-0.
    ASSERT_FALSE(first->path().isEmpty());
    EXPECT_NE(first->path(), second.path()) << "two copies of the program, two autosaves";
    // A slot without a file reads as nothing, not as empty text.
    EXPECT_FALSE(first->read());
    ASSERT_TRUE(first->write("one"));
    ASSERT_TRUE(first->write("two"));
    EXPECT_EQ(first->read(), "two");
    EXPECT_FALSE(second.read());
    // Nothing half written is ever left beside it.
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    // The second store has a lock but no data, as it never wrote. A temporary file left over from
    // the two writes would show up in this list.
    EXPECT_EQ(files, (QStringList{"autosave-0.dat", "autosave-0.lock", "autosave-1.lock"}));
    second.remove();
    EXPECT_EQ(first->read(), "two");

    // A program that ended as it should leaves its slot and what it kept to the next one.
    const QString path = first->path();
    // Frees slot 0 while the second store still holds slot 1, so the third store finds the lower
    // one.
    first.reset();
    gui::QtAutosaveStore third(folder);
    EXPECT_EQ(third.path(), path);
    EXPECT_EQ(third.read(), "two");
    third.remove();
    EXPECT_FALSE(QFile::exists(path));
}

constexpr const char* kKilledRunFolder = "TOLVANE_TEST_KILLED_RUN_FOLDER";

// A run with unsaved changes that the two-minute autosave kept, then killed.
void killedRun(const QString& folder) {
    // Never destroyed in order: the kill comes before the end of this function.
    Program p(folder);
    p.addSteps(5);
    p.fakes.autosaveTimer.tick();
    // SIGKILL cannot be caught, so no destructor and no handler runs, and the files stay as the
    // tick left them.
    std::raise(SIGKILL);
}

TEST(AutosaveStoreTest, WhatAKilledRunKeptIsOfferedAtTheNextStart) {
    // The killed run is this test once more in a process of its own, run up to
    // the death statement, so the folder reaches it through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::unique_ptr<QTemporaryDir> made;
    // In the first process the variable is unset, so the folder is made here. The second process
    // finds it set and uses the same folder; its `made` stays null, so it has no folder to delete.
    if (!qEnvironmentVariableIsSet(kKilledRunFolder)) {
        made = std::make_unique<QTemporaryDir>();
        qputenv(kKilledRunFolder, made->filePath("Tolvane").toLocal8Bit());
    }
    const QString folder = qEnvironmentVariable(kKilledRunFolder);
    EXPECT_EXIT(killedRun(folder), testing::KilledBySignal(SIGKILL), "");
    // Unset again so that a repeated run in the same process makes a fresh folder.
    qunsetenv(kKilledRunFolder);

    Program next(folder);
    EXPECT_TRUE(next.autosave.path().endsWith("autosave-0.dat")) << "the killed run's slot is free again";
    BoxAnswer box(QMessageBox::Yes);
    // The restart alone asks nothing; the offer is a separate call, made with the answer already
    // waiting.
    next.form.offerAutosave();
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(box.title, "Load");
    EXPECT_EQ(box.text, "Restore unsaved sequences from " +
                            QDir::toNativeSeparators(next.autosave.path()).toStdString() + "?");
    EXPECT_EQ(next.form.ListSequence.ListCount(), 5);
    EXPECT_EQ(next.form.data.store.SeqStepCount[0], 5);
    // Restored work is not in a file of the user's yet, so it counts as unsaved.
    EXPECT_TRUE(next.window.isWindowModified());
}

// Whatever the slot holds, reading it ends at once and takes no more than a store's worth.
TEST(AutosaveStoreTest, ASlotThatIsNoFileOffersNothing) {
    // Three things a plain read would trip over: opening a fifo waits for a writer, /dev/zero
    // never ends, and a folder has no bytes to read.
    for (const char* what : {"fifo", "link to /dev/zero", "folder"}) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Tolvane");
        ASSERT_TRUE(QDir().mkpath(folder));
        // The name is fixed before the store exists. The check below that the store took this very
        // slot keeps the test from passing on a different one.
        const QByteArray slot = QFile::encodeName(folder + "/autosave-0.dat");
        if (std::string(what) == "fifo") {
            ASSERT_EQ(::mkfifo(slot.constData(), 0600), 0);
        } else if (std::string(what) == "folder") {
            ASSERT_TRUE(QDir().mkpath(QFile::decodeName(slot)));
        } else {
            ASSERT_EQ(::symlink("/dev/zero", slot.constData()), 0);
        }
        gui::QtAutosaveStore store(folder);
        ASSERT_EQ(store.path(), QFile::decodeName(slot));
        EXPECT_FALSE(store.read());
        EXPECT_TRUE(store.left().empty());
    }
}

// Two copies ran; the second kept its work in the next slot and was killed.
TEST(AutosaveStoreTest, EverySlotOfACopyNoLongerRunningIsOffered) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Tolvane");
    auto first = std::make_unique<gui::QtAutosaveStore>(folder);
    // A slot is taken on first use: the program's look for what was left, once it shows.
    ASSERT_TRUE(first->path().endsWith("autosave-0.dat"));
    {
        gui::QtAutosaveStore second(folder);
        // The first store is still holding slot 0, so the second has to take the next.
        ASSERT_TRUE(second.path().endsWith("autosave-1.dat"));
        ASSERT_TRUE(second.write("second's"));
        // Gone without removing it, as a killed copy is.
        gui::QtAutosaveStore third(folder);
        EXPECT_TRUE(third.left().empty()) << "the second copy still runs";
    }
    ASSERT_TRUE(first->write("first's"));
    // Ends without remove(), so its file stays behind just like the second copy's.
    first.reset();

    gui::QtAutosaveStore later(folder);
    // Slot 0 is free again, so this store takes it over, and the first copy's work now lies in its
    // own slot. left() has to list that one first and then the slot of the other copy.
    ASSERT_TRUE(later.path().endsWith("autosave-0.dat"));
    const auto left = later.left();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].location, QDir::toNativeSeparators(later.path()).toStdString());
    EXPECT_EQ(left[0].bytes, "first's");
    EXPECT_EQ(left[1].location, QDir::toNativeSeparators(folder + "/autosave-1.dat").toStdString());
    EXPECT_EQ(left[1].bytes, "second's");
    // For another copy's slot, forgetting deletes the file.
    later.forget(left[1].location);
    EXPECT_FALSE(QFile::exists(folder + "/autosave-1.dat"));
    later.forget(left[0].location);
    EXPECT_TRUE(QFile::exists(later.path())) << "its own slot is removed only by remove()";
}

TEST(AutosaveStoreTest, AFailedWriteSaysWhy) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Tolvane");
    // Asking for path() below takes the slot, and a folder is then made under that very name. This
    // stops the write for every user, even for root, whom missing permissions would not hold back.
    gui::QtAutosaveStore store(folder);
    // Its slot taken by a folder, nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(store.path()));
    EXPECT_FALSE(store.write("work"));
    EXPECT_FALSE(store.lastError().empty());
    EXPECT_EQ(store.folder(), QDir::toNativeSeparators(folder).toStdString());
}

TEST(ClosingTest, TheTitleNamesTheFileAndMarksUnsavedWork) {
    QTemporaryDir dir;
    Program p(dir.filePath("data"));
    // "[*]" is Qt's placeholder for the mark of unsaved changes. windowTitle() returns it as it
    // stands, so the mark itself is checked through isWindowModified().
    EXPECT_EQ(p.window.windowTitle(), "Tolvane V 3.0[*]");
    p.addSteps(1);
    const QString file = dir.filePath("walk.dat");
    // Queued before the click, because the save asks the dialog for a name at once.
    p.fakes.fileDialog.answers.push_back(file.toStdString());
    p.form.SaveBuffer.click();
    EXPECT_EQ(p.window.windowTitle(), QStringLiteral("walk.dat[*] \u2014 Tolvane V 3.0"));
    EXPECT_EQ(p.window.windowFilePath(), file);
    EXPECT_FALSE(p.window.isWindowModified());
    p.addSteps(1);
    EXPECT_TRUE(p.window.isWindowModified());
    // Clearing all also lets go of the file, so both title and path go back to those of a new
    // window.
    p.form.CommandClearAll.click();
    EXPECT_EQ(p.window.windowTitle(), "Tolvane V 3.0[*]");
    EXPECT_EQ(p.window.windowFilePath(), "");
}

TEST(ClosingTest, ANoticeDoesNotWait) {
    gui::QtMessageBoxes messages;
    // No BoxAnswer is set up: a box that waited would hang the test here.
    messages.notice("Save", "Unsaved sequences cannot be kept");
    QMessageBox* shown = nullptr;
    // The box is not handed back to the caller, so it is looked up by object name among the
    // top-level windows, and only a visible one counts.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Notice" && w->isVisible()) shown = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(shown, nullptr) << "shown, and this line runs without an answer";
    EXPECT_FALSE(shown->isModal());
    EXPECT_EQ(shown->text(), "Unsaved sequences cannot be kept");
    // Closed by hand, as nobody else answers it and it would stay up during later tests.
    shown->close();
}

}  // namespace
}  // namespace tolvane::test
