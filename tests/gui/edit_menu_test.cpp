/*
 * Runs the Edit menu of a real main window over fake devices and the system clipboard, and checks
 * that undo and redo bring back whole states. A Session holds its own fakes, form and window, so a
 * test can start afresh or keep two windows that meet at the clipboard. Commands go in by button,
 * menu item, shortcut, mouse event or model call. shown() then takes a snapshot of lines, stored
 * step count and breakpoints, and checks on the way that view, model and buffer agree. A session
 * has to be active before its shortcuts work.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <fstream>
#include <memory>

#include "fakes/form_fixture.h"
#include "files/sequence_file.h"
#include "gui/main_window.h"
#include "gui/qt_clipboard.h"
#include "link/flash_image.h"

namespace tolvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A window on fakes and the system clipboard.
struct Session {
    // The order of the members matters: the platform is built from the fakes and the clipboard,
    // the form from the platform and the window from the form. Destruction runs the other way,
    // window first.
    FakePlatform fakes;
    gui::QtClipboard clipboard;
    Platform platform{fakes.messages, fakes.fileDialog, fakes.port,      fakes.timer,    fakes.pump,
                      fakes.regional, clipboard,        fakes.questions, fakes.autosave, fakes.autosaveTimer};
    Form1 form{platform};
    gui::MainWindow window{form};

    // Shown and active, so that its shortcuts work.
    void activate() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QAction* action(const QString& menu, int index) {
        // Separators count in the index. value() gives a null pointer for an index out of range.
        return window.menuBar()->findChild<QMenu*>(menu)->actions().value(index);
    }
    // To the widget with the focus, as the keyboard does.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        // The focus widget belongs to the whole application, so with two sessions it may lie in
        // the other window; the key then goes to this window itself.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &window ? focus : &window, static_cast<Qt::Key>(key),
                        modifiers);
    }
};

class EditMenuTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void start() {
        // The old session goes first. Assignment alone would build the new one while the old
        // window still existed.
        s.reset();
        s = std::make_unique<Session>();
        s->activate();
    }
    Form1& f() { return s->form; }
    FakePlatform& fakes() { return s->fakes; }
    gui::MainWindow& window() { return s->window; }
    QAction* action(const QString& menu, int index) { return s->action(menu, index); }
    // Finds an item by its exact caption. Undo and Redo are fetched by index instead, because
    // their captions change with the last command, as in "Undo Add".
    QAction* item(const QString& caption) {
        for (QAction* a : window().menuBar()->findChild<QMenu*>("Edit")->actions())
            if (a->text() == caption) return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    QAction* undoAction() { return action("Edit", 0); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) { s->key(key, modifiers); }
    void clickButton(const char* name) {
        QTest::mouseClick(window().findChild<QPushButton*>(name), Qt::LeftButton);
    }
    void setPose(int position) {
        for (auto& slider : f().CWSlide1) slider.setValue(position);
    }
    static void setClipboard(const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }

    // Lines told apart by channel 0: 100, 101, 102; a breakpoint on the last.
    void threeSteps() {
        for (int i = 0; i < 3; ++i) {
            // A new step goes in after the selected line, so selecting i - 1 keeps the order 100,
            // 101, 102. For the first step the index is -1, no selection.
            f().ListSequence.setListIndex(i - 1);
            setPose(100 + i);
            f().CommandAdd.click();
        }
        f().ListSequence.setListIndex(2);
        f().CommandBrk.click();
        // The tests start with the middle line, 101, selected and the sliders at 50, so a line
        // with 50 in it can only come from a later Add or Replace.
        f().ListSequence.setListIndex(1);
        setPose(50);
    }

    struct Shown {
        std::vector<int> order;
        int stored;  // steps of sequence 0 in the store
        std::vector<int> breaks;
        bool operator==(const Shown&) const = default;
    };
    // The lines come from the edit buffer and the count from the store, and the two may differ:
    // after Clear Sequence the list is empty while the store still has 3 steps.
    Shown shown() {
        Shown s{{}, f().data.store.SeqStepCount[0], {}};
        auto* list = window().findChild<QListWidget*>("ListSequence");
        EXPECT_EQ(list->count(), f().ListSequence.ListCount());
        for (int i = 0; i < f().ListSequence.ListCount(); ++i) {
            s.order.push_back(f().data.EditBuffer[i][0]);
            EXPECT_EQ(list->item(i)->text().toStdString(), f().ListSequence.List(i));
            // A breakpoint is kept twice, as the end of the line's text and as a 1 in the buffer's
            // break row; both have to tell the same.
            const bool marked = f().ListSequence.List(i).ends_with("BREAK!");
            EXPECT_EQ(marked, f().data.EditBuffer[i][kBreakRow] == 1) << i;
            if (marked) s.breaks.push_back(i);
        }
        return s;
    }

    void dragInTheList(int from, int to) {
        auto* list = window().findChild<QListWidget*>("ListSequence");
        // Sends the events to the viewport, because visualItemRect() is in its coordinates.
        // sendEvent() delivers at once, so the move is complete when the function returns. held is
        // the button state after the event, hence none on release.
        auto send = [list](QEvent::Type type, int row, Qt::MouseButtons held) {
            const QPoint at = list->visualItemRect(list->item(row)).center();
            QMouseEvent e(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // One step as clipboard text: channel 0 is first, the other channels are 128, then comes 100,
    // with a tab after each value. Copy writes lines of the same shape.
    static std::string fileLine(int first) {
        std::string line = std::to_string(first) + "\t";
        for (int c = 1; c < kChannels; ++c) line += "128\t";
        return line + "100\t\n";
    }
    // The board answers a read-back with two steps of sequence 0.
    void boardReadsBack() {
        f().ComboPort.choose(0);
        // Past the quiet time a board may take to greet an opened port.
        fakes().pump.time += std::chrono::seconds(1);
        SequenceTable table;
        table.counts[0] = 2;
        table.totalBytes = 28;
        Bytes reply = programHeader(table);
        reply.erase(reply.begin());
        // Each step is 12 equal position bytes and 2 more, 14 in all, so two steps make the 28
        // bytes announced in the table.
        for (std::uint8_t p : {7, 8}) {
            reply.insert(reply.end(), 12, p);
            reply.insert(reply.end(), {0, 5});
        }
        // The reply is captured by value because the pump calls the lambda after this function's
        // local has gone.
        fakes().pump.onPump = [this, reply] { fakes().port.receive(reply); };
        f().FreshProg.click();
    }

    QTemporaryDir dir;
    std::unique_ptr<Session> s;
};

TEST_F(EditMenuTest, ComesAfterAdvancedWithItsItemsAndShortcuts) {
    const QList<QAction*> menus = window().menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    // As assistive technology reads them: without the mnemonic's mark.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window().menuBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name), "File");
    EXPECT_EQ(bar->child(1)->text(QAccessible::Name), "Advanced");
    EXPECT_EQ(bar->child(2)->text(QAccessible::Name), "Edit");
    struct Item {
        QString caption;
        QList<QKeySequence> keys;
    };
    const std::vector<Item> items = {{"Undo", {QKeySequence("Ctrl+Z")}},
                                     {"Redo", {QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}},
                                     {"Cut", {QKeySequence("Ctrl+X")}},
                                     {"Copy", {QKeySequence("Ctrl+C")}},
                                     {"Paste", {QKeySequence("Ctrl+V")}},
                                     {"Duplicate", {QKeySequence("Ctrl+D")}},
                                     {"Delete", {QKeySequence(Qt::Key_Delete)}},
                                     {"Copy Sequence", {}},
                                     {"Paste Sequence", {}}};
    std::vector<Item> found;
    // No command has run yet, so the captions are the bare "Undo" and "Redo".
    for (QAction* a : window().menuBar()->findChild<QMenu*>("Edit")->actions())
        if (!a->isSeparator()) found.push_back({a->text(), a->shortcuts()});
    ASSERT_EQ(found.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(found[i].caption, items[i].caption);
        EXPECT_EQ(found[i].keys, items[i].keys) << items[i].caption.toStdString();
    }
    EXPECT_FALSE(undoAction()->isEnabled());
}

// Each covered command through its button, menu item or shortcut, then
// Ctrl+Z and a redo: the list (and its view), the store and the breakpoints
// after each.
TEST_F(EditMenuTest, EveryCoveredCommandIsUndoneAndRedone) {
    const std::string file = dir.filePath("two.dat").toStdString();
    SequenceStore two;
    two.SeqStepCount[0] = 2;
    two.SeqData[0].Positions[0].fill(3);
    two.SeqData[0].Positions[1].fill(4);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // load case reads it.
    std::ofstream(file, std::ios::binary) << writeSequenceFile(two);

    struct Case {
        const char* name;
        std::function<void()> command;
        Shown after;
        // A load and a read-back leave nothing unsaved.
        bool savedAfter = false;
    };
    const std::vector<Case> cases = {
        {"Add", [this] { clickButton("CommandAdd"); }, {{100, 101, 50, 102}, 4, {}}},
        {"Remove", [this] { clickButton("CommandRem"); }, {{100, 102}, 2, {}}},
        {"Replace", [this] { clickButton("CommandReplace"); }, {{100, 50, 102}, 3, {}}},
        {"Move", [this] { dragInTheList(0, 2); }, {{101, 102, 100}, 3, {1}}},
        {"Interpolate",
         [this] {
             // Going from 101 to 102 in 2 steps puts one line between them. Its halfway value
             // 101.5 is expected as 102, so 102 appears twice and the old line is the last.
             clickButton("CommandInterpolate");
             f().dialogInterp()->OptionINterp.click(Interpolation::kNext);
             f().dialogInterp()->CWNumEditInterp.setValue(2);
             f().dialogInterp()->OKButton.click();
         },
         {{100, 101, 102, 102}, 3, {3}}},
        {"Clear Sequence", [this] { clickButton("CommandClear"); }, {{}, 3, {}}},
        {"Clear All", [this] { clickButton("CommandClearAll"); }, {{}, 0, {}}},
        {"Load Buffer",
         [this, file] {
             // The answer has to be in place before the key, since the load asks for a file name
             // while the key is handled.
             fakes().fileDialog.answers.push_back(file);
             key(Qt::Key_L);
         },
         {{3, 4}, 2, {}},
         true},
        {"Read Seq.",
         [this] {
             boardReadsBack();
             clickButton("CommandRead");
         },
         {{7, 8}, 2, {}},
         true},
        {"Paste",
         [this] {
             // The two pasted lines go in after the selected row 1 and keep their order, as rows 2
             // and 3.
             setClipboard(fileLine(9) + fileLine(10));
             key(Qt::Key_V);
         },
         {{100, 101, 9, 10, 102}, 5, {}}},
        {"Cut", [this] { key(Qt::Key_X); }, {{100, 102}, 2, {}}},
        {"Duplicate", [this] { key(Qt::Key_D); }, {{100, 101, 101, 102}, 4, {}}},
        {"Delete", [this] { key(Qt::Key_Delete, Qt::NoModifier); }, {{100, 102}, 2, {}}},
        {"Paste Sequence",
         [this] {
             // Paste Sequence replaces the whole list, so one line on the clipboard leaves one
             // step. It has no shortcut, so the menu item is triggered.
             setClipboard(fileLine(11));
             item("Paste Sequence")->trigger();
         },
         {{11}, 1, {}}},
    };
    // Flips after each case, so both redo shortcuts get their turn.
    bool byCtrlY = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session per case keeps one case's undo history and selection out of the next.
        start();
        threeSteps();
        const Shown before = shown();
        ASSERT_EQ(before, (Shown{{100, 101, 102}, 3, {2}}));
        c.command();
        EXPECT_EQ(shown(), c.after);
        EXPECT_EQ(undoAction()->text().toStdString(), std::string("Undo ") + c.name);
        EXPECT_EQ(window().isWindowModified(), !c.savedAfter);

        key(Qt::Key_Z);
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(action("Edit", 1)->text().toStdString(), std::string("Redo ") + c.name);
        if (byCtrlY)
            key(Qt::Key_Y);
        else
            key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        byCtrlY = !byCtrlY;
        EXPECT_EQ(shown(), c.after);
        fakes().messages.takeTexts();
    }
}

TEST_F(EditMenuTest, StepsTravelBetweenTwoWindowsThroughTheClipboard) {
    threeSteps();
    key(Qt::Key_C);
    std::string copied;
    for (int c = 0; c < kChannels; ++c) copied += "101\t";
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), copied + "500\t\n");

    // Lives beside the fixture's session. The test has to activate the right window before each
    // shortcut.
    Session other;
    other.activate();
    other.key(Qt::Key_V);
    ASSERT_EQ(other.form.ListSequence.ListCount(), 1);
    EXPECT_EQ(other.form.data.store.SeqData[0].Positions[0][5], 101);

    s->activate();
    item("Copy Sequence")->trigger();
    other.activate();
    // Moves the other form on to sequence 1, so the paste leaves the step in its sequence 0 alone.
    other.form.CommandMoreSeq.click();
    // item() searches the fixture's own window, so the other window's menu is searched here.
    for (QAction* a : other.window.menuBar()->findChild<QMenu*>("Edit")->actions())
        if (a->text() == "Paste Sequence") a->trigger();
    const SequenceStore& mine = f().data.store;
    const SequenceStore& theirs = other.form.data.store;
    ASSERT_EQ(theirs.SeqStepCount[1], 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(theirs.SeqData[1].Positions[j], mine.SeqData[0].Positions[j]) << j;
        EXPECT_EQ(theirs.SeqData[1].Durations[j], mine.SeqData[0].Durations[j]) << j;
    }

    // And back, cut from the other window.
    other.form.ListSequence.setListIndex(0);
    other.key(Qt::Key_X);
    s->activate();
    // With no line selected the paste goes to the end, so the cut step with 100 becomes row 3.
    f().ListSequence.setListIndex(-1);
    key(Qt::Key_V);
    EXPECT_EQ(other.form.ListSequence.ListCount(), 2);
    ASSERT_EQ(f().ListSequence.ListCount(), 4);
    EXPECT_EQ(f().data.EditBuffer[3][0], 100);
}

TEST_F(EditMenuTest, TheTitleShowsUnsavedWorkTheQtWay) {
    // Read from the native window, where Qt has already turned the title's modified mark into a
    // star or nothing; windowTitle() would give the raw text.
    auto title = [this] { return window().windowHandle()->title().toStdString(); };
    EXPECT_EQ(title(), "Tolvane V 3.0");
    clickButton("CommandAdd");
    EXPECT_TRUE(window().isWindowModified());
    EXPECT_EQ(title(), "Tolvane V 3.0*");
    // Undoing the only command returns to the saved state, so the star goes as well.
    key(Qt::Key_Z);
    EXPECT_FALSE(window().isWindowModified());
    EXPECT_EQ(title(), "Tolvane V 3.0");
    EXPECT_FALSE(undoAction()->isEnabled());
    EXPECT_EQ(undoAction()->text(), "Undo");
}

// Keys typed into a box are the box's own: Delete takes a character, not the step.
TEST_F(EditMenuTest, KeysInATextBoxStayInTheBox) {
    threeSteps();
    auto* offset = window().findChild<QLineEdit*>("Text1_0");
    offset->setFocus();
    // Delete takes the character to the right of the cursor, so the cursor is put at the start.
    offset->setCursorPosition(0);
    key(Qt::Key_Delete, Qt::NoModifier);
    key(Qt::Key_Z);
    key(Qt::Key_V);
    EXPECT_EQ(f().ListSequence.ListCount(), 3);
    EXPECT_EQ(shown().stored, 3);
    // The same key with the focus on the list does delete the selected step, which shows that the
    // focus made the difference.
    window().findChild<QListWidget*>("ListSequence")->setFocus();
    key(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(f().ListSequence.ListCount(), 2);
}

}  // namespace
}  // namespace tolvane::test
