/*
 * Checks what the main window, the interpolation dialog and the board window tell assistive
 * technology and the resting pointer: names, roles, states, actions and tooltips. A
 * gui::MainWindow runs over the Form1 of FormTest, whose platform is made of fakes. Tests change
 * the model and read the widgets, or work the widgets by mouse, key or accessible action and read
 * the model and the fakes. Widgets are found by object name, so those names are part of what the
 * tests rely on.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "fakes/form_fixture.h"
#include "gui/board_view.h"
#include "gui/board_window.h"
#include "gui/main_window.h"
#include "link/board_protocol.h"
#include "model/user_texts.h"
#include "qt/simulated_port.h"

namespace tolvane::test {
namespace {

// Qt's accessibility cache owns the interface; callers must not delete it.
QAccessibleInterface* accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// The controls a screen reader lands on, each of which needs a name: the
// windows' frames and the helpers inside a spin box, a list or a scrolled area are no controls.
QList<QWidget*> controlsOf(QWidget* window) {
    // The search goes through all levels, so a dialog that is a child of the window is covered
    // along with it. The helpers are sorted out before the kinds are tested, because many would
    // pass as controls: the field inside a spin box is itself a QLineEdit.
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QWidget* parent = w->parentWidget();
        // Qt's own helpers, such as the menu bar's button for menus that do not fit.
        if (w->objectName().startsWith(QLatin1String("qt_"))) continue;
        // The grandparent is tested because a scroll bar sits in a container inside the scrolled
        // area, and would otherwise count as a slider. The scrolled content itself drops out the
        // same way, while controls deeper inside it stay.
        if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent) ||
            qobject_cast<QAbstractItemView*>(parent) ||
            (parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget())))
            continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
            qobject_cast<QProgressBar*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QLabel*>(w) ||
            dynamic_cast<gui::BoardView*>(w))
            found.push_back(w);
    }
    return found;
}

class AccessibilityTest : public FormTest {
protected:
    void SetUp() override { window.show(); }
    template <typename W>
    W* widget(const QString& name, QWidget* in = nullptr) {
        // A missing widget fails the test by name, but the test goes on and the caller gets the
        // null pointer.
        W* w = (in ? in : &window)->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Three steps with positions 20 apart; `selected` counts from zero. With 1 the selected step
    // has a neighbour on both sides, with 0 only one after it.
    void openInterpolation(int selected) {
        addStep(128, 100);
        addStep(148, 100);
        addStep(168, 100);
        f().ListSequence.setListIndex(selected);
        f().CommandInterpolate.click();
    }
    QWidget* dialog() { return window.findChild<QWidget*>("DialogInterp"); }

    // The form belongs to the base class, so it is built before this window and destroyed after
    // it. For the same reason restart() must not be used in these tests: it would destroy the form
    // this window was given.
    gui::MainWindow window{f()};
};

// Mouse, Space and the accessibility bus's Toggle action all run the handler.
TEST_F(AccessibilityTest, TogglesRunTheirHandlerFromEveryInput) {
    // `use` is applied twice to each toggle, once to switch on and once to switch off, so an entry
    // must flip the button and not set a fixed state.
    struct Input {
        const char* what;
        std::function<void(QPushButton*)> use;
    };
    const Input inputs[] = {
        {"mouse", [](QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }},
        {"Space",
         [](QPushButton* b) {
             b->setFocus();
             QTest::keyClick(b, Qt::Key_Space);
         }},
        {"Toggle action",
         [](QPushButton* b) {
             accessible(b)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
    };
    struct Switch {
        const char* name;
        Toggle Form1::*model;
        // Looks for a trace that the handler leaves in the fakes. A button that merely flipped its
        // model would pass the value checks and fail here.
        std::function<bool(FakePlatform&)> handled;
    };
    // Two of the handlers are known by the bytes they send and one by the timer it starts. The 0
    // after the emulation start frame is the number of the sequence, here the first.
    const Switch toggles[] = {
        {"CWButtonMainOnOff", &Form1::CWButtonMainOnOff,
         [](FakePlatform& p) { return p.port.written == std::vector<std::uint8_t>{board::kControlOnFrame}; }},
        {"CWButtonEmuPC", &Form1::CWButtonEmuPC, [](FakePlatform& p) { return p.timer.running(); }},
        {"CWButtonRealEmu", &Form1::CWButtonRealEmu,
         [](FakePlatform& p) {
             return p.port.written == std::vector<std::uint8_t>{board::kEmuStartFrame, 0};
         }},
    };
    // The handlers need a step to play and a chosen port; without a port the toggle is set back,
    // as the next test shows.
    addStep(100, 500);
    f().ComboPort.choose(0);
    for (const Input& input : inputs)
        for (const Switch& s : toggles) {
            auto* box = widget<QPushButton>(s.name);
            // `handled` compares all that was written, so the frames of the round before have to
            // go first.
            fakes.port.written.clear();
            input.use(box);
            EXPECT_TRUE((f().*s.model).value()) << s.name << " by " << input.what;
            EXPECT_TRUE(s.handled(fakes)) << s.name << " by " << input.what;
            EXPECT_TRUE(box->isChecked());
            EXPECT_TRUE(accessible(box)->state().checked);
            // Switching off again is checked and also leaves the toggle ready for the next input,
            // which expects to start from off.
            input.use(box);
            EXPECT_FALSE((f().*s.model).value()) << s.name << " by " << input.what;
            EXPECT_FALSE(box->isChecked());
        }
}

// The handler sets the toggle back when there is no port: the box shows that, not the press.
TEST_F(AccessibilityTest, AToggleShowsWhatItsModelHolds) {
    // No port is chosen in this test, and that alone makes the handler refuse.
    auto* box = widget<QPushButton>("CWButtonMainOnOff");
    accessible(box)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(fakes.messages.takeTexts(), std::vector<std::string>{texts::kNoConnection});
    EXPECT_FALSE(f().CWButtonMainOnOff.value());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(accessible(box)->state().checked);
    // The refusal comes before anything reaches the line.
    EXPECT_TRUE(fakes.port.written.empty());
}

TEST_F(AccessibilityTest, TheInterpolationOptionsAreRadioButtonsAndItsBoxIsNamed) {
    openInterpolation(1);
    ASSERT_NE(dialog(), nullptr);
    auto* previous = widget<QRadioButton>("OptionINterp_0", dialog());
    auto* next = widget<QRadioButton>("OptionINterp_1", dialog());
    // Neither chosen, one chosen, the other chosen.
    for (int step = 0; step < 3; ++step) {
        // Round 0 clicks nothing, so the roles are also checked while neither button is chosen.
        // Round 2 clicks the second button and expects the first to be released.
        if (step == 1) QTest::mouseClick(previous, Qt::LeftButton);
        if (step == 2) QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(accessible(previous)->role(), QAccessible::RadioButton) << step;
        EXPECT_EQ(accessible(next)->role(), QAccessible::RadioButton) << step;
        EXPECT_EQ(previous->isChecked(), step == 1);
        EXPECT_EQ(next->isChecked(), step == 2);
    }
    // The model counts from zero, so the last click leaves option 1 chosen.
    EXPECT_EQ(f().dialogInterp()->OptionINterp.chosen(), 1);
    EXPECT_EQ(accessible(widget<QDoubleSpinBox>("CWNumEditInterp", dialog()))->text(QAccessible::Name),
              "Number of Interpolation Steps");
}

TEST_F(AccessibilityTest, EveryControlOfEveryWindowHasAName) {
    openInterpolation(0);
    // The board window gets a simulated port of its own and has no tie to the fake port behind the
    // main window.
    gui::SimulatedPort port;
    gui::BoardWindow board(port);
    for (QWidget* w : {static_cast<QWidget*>(&window), dialog(), static_cast<QWidget*>(&board)}) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(accessible(w)->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
        const QList<QWidget*> controls = controlsOf(w);
        // Keeps the loop below from passing on a nearly empty list, should the filter in
        // controlsOf stop matching.
        EXPECT_GT(controls.size(), 5);
        // A name made of blanks counts as no name, hence the trimming.
        for (QWidget* c : controls)
            EXPECT_FALSE(accessible(c)->text(QAccessible::Name).trimmed().isEmpty())
                << w->objectName().toStdString() << ": " << c->metaObject()->className() << " "
                << c->objectName().toStdString();
    }
}

// Display only to the user, display only to a screen reader or a UI robot.
TEST_F(AccessibilityTest, TheAngleBoxesAndEchoAreReadOnlyToAssistiveTechnology) {
    QStringList names{"Echo"};
    // Text1_ numbers run through two groups: the offset boxes from 0, then the angle boxes from
    // kChannels. Channel 0 therefore has its offset in Text1_0 and its angle in Text1_12.
    for (int c = 0; c < kChannels; ++c) names << QStringLiteral("Text1_%1").arg(kChannels + c);
    for (const QString& name : names) {
        auto* box = widget<QLineEdit>(name);
        QAccessibleInterface* a = accessible(box);
        EXPECT_TRUE(a->state().readOnly) << name.toStdString();
        EXPECT_FALSE(a->state().editable) << name.toStdString();
        EXPECT_EQ(a->editableTextInterface(), nullptr) << name.toStdString();
        ASSERT_NE(a->textInterface(), nullptr);
        const QString shown = box->text();
        EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), shown);
        // The second way in: even without an editable interface a client can try to set the value,
        // and the text must stay as it was.
        a->setText(QAccessible::Value, QStringLiteral("99"));
        EXPECT_EQ(box->text(), shown) << name.toStdString();
    }
    // The offset boxes stay editable.
    QAccessibleInterface* offset = accessible(widget<QLineEdit>("Text1_0"));
    EXPECT_TRUE(offset->state().editable);
    EXPECT_NE(offset->editableTextInterface(), nullptr);
    // The angle is half the distance from the middle position 128: (200 - 128) / 2 = 36.
    f().CWSlide1[0].setValue(200);
    EXPECT_EQ(accessible(widget<QLineEdit>("Text1_12"))->text(QAccessible::Value),
              QString::fromUtf8("36 \u00B0"));
}

// What each control does shows where the pointer rests, with its key where it has one.
TEST_F(AccessibilityTest, EveryControlOfTheWindowAndTheDialogHasATooltip) {
    openInterpolation(0);
    for (QWidget* w : {static_cast<QWidget*>(&window), dialog()}) {
        ASSERT_NE(w, nullptr);
        for (QWidget* c : controlsOf(w)) {
            // Panels, and "ON" and "OFF", which are never shown.
            if (qobject_cast<QGroupBox*>(c) || c->size().isEmpty()) continue;
            EXPECT_FALSE(c->toolTip().isEmpty())
                << c->metaObject()->className() << " " << c->objectName().toStdString();
        }
    }
    // The key stands at the end of the tip, in brackets.
    EXPECT_TRUE(widget<QPushButton>("OKButton", dialog())->toolTip().endsWith("(Enter)"));
    EXPECT_TRUE(widget<QPushButton>("CancelButton", dialog())->toolTip().endsWith("(Esc)"));
    int items = 0;
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* a : menu->menu()->actions()) {
            if (a->isSeparator()) continue;
            ++items;
            // An action without a tooltip of its own returns its text in Qt, so a tip equal to the
            // text counts as missing.
            EXPECT_FALSE(a->toolTip().isEmpty() || a->toolTip() == a->text()) << a->text().toStdString();
            // Every shortcut of the action has to be named, spelled the way the platform writes
            // its keys.
            for (const QKeySequence& key : a->shortcuts())
                EXPECT_TRUE(a->toolTip().contains(key.toString(QKeySequence::NativeText)))
                    << a->text().toStdString();
        }
    // Guards against menus that came up empty, for which the loops would check nothing.
    EXPECT_GE(items, 7);
}

TEST_F(AccessibilityTest, ASlidersTooltipShowsItsPositionOffsetAndAngle) {
    auto* slider = widget<QSlider>("CWSlide1_3");
    auto tip = [slider] { return slider->toolTip().toStdString(); };
    EXPECT_EQ(tip(), "Ch3: position 128, offset 0, angle 0 \u00B0");
    // 57 - 128 gives the offset -71, and half of that the angle -35.5.
    f().CWSlide1[3].setValue(57);
    EXPECT_EQ(tip(), "Ch3: position 57, offset -71, angle -35.5 \u00B0");
    // This time the change comes from the widget and not from the model; the tip has to follow
    // both.
    slider->setValue(200);
    EXPECT_EQ(tip(), "Ch3: position 200, offset 72, angle 36 \u00B0");
}

// The port list says what it is for, and which device the entry shown opens.
TEST_F(AccessibilityTest, ThePortListsTooltipNamesTheDeviceOfTheEntryShown) {
    auto* combo = widget<QComboBox>("ComboPort");
    const QString what = combo->toolTip();
    EXPECT_FALSE(what.isEmpty());
    f().ComboPort.dropDown();
    f().ComboPort.choose(1);
    // Entries count from zero, so entry 1 is the second of the fake's two devices. The device goes
    // on a line of its own below the fixed text.
    EXPECT_EQ(combo->toolTip(), what + "\n/dev/ttyS0");
}

// What the board could not take during an erase, programming or read-back is greyed, not dropped unseen.
TEST_F(AccessibilityTest, TheSendersAreDisabledOnScreenWhileATransferRuns) {
    f().ComboPort.choose(0);
    fakes.pump.time += std::chrono::seconds(1);
    QStringList senders{"CWButtonMainOnOff", "CWButtonEmuPC",   "CWButtonRealEmu",
                        "CommandUpdate",     "CommandContinue", "CommandRepeat"};
    for (int c = 0; c < kChannels; ++c)
        senders << QStringLiteral("CWSlide1_%1").arg(c) << QStringLiteral("Text1_%1").arg(c);
    QStringList enabledDuring;
    // Starts as true so that the test also fails if no action named "Reset" is found.
    bool resetEnabledDuring = true;
    int passes = 0;
    fakes.pump.onPump = [&] {
        // The hook runs inside the erase, while it waits for the board. The first pass goes on to
        // look at the window in that state; from the second on the board's byte 255 arrives, after
        // which the erase reports success.
        if (passes++ > 0) return fakes.port.receive({255});
        for (const QString& name : senders)
            if (widget<QWidget>(name)->isEnabled()) enabledDuring << name;
        for (QAction* a : window.findChildren<QAction*>())
            if (a->text() == "Reset") resetEnabledDuring = a->isEnabled();
        // The user's click on a greyed "Real Emu" reaches nothing.
        QTest::mouseClick(widget<QPushButton>("CWButtonRealEmu"), Qt::LeftButton);
    };
    // The click returns only when the erase is over, because the wait pumps events inside the
    // handler. What was true during it must therefore be collected by the hook and judged
    // afterwards.
    QTest::mouseClick(widget<QPushButton>("CommandErase"), Qt::LeftButton);
    EXPECT_EQ(fakes.messages.takeTexts(), std::vector<std::string>{texts::kDataFlashErased});
    EXPECT_TRUE(enabledDuring.isEmpty()) << enabledDuring.join(' ').toStdString();
    EXPECT_FALSE(resetEnabledDuring);
    // The click made during the erase must not take effect late, once the button is enabled again.
    EXPECT_FALSE(f().CWButtonRealEmu.value());
    for (const QString& name : senders) EXPECT_TRUE(widget<QWidget>(name)->isEnabled()) << name.toStdString();
}

}  // namespace
}  // namespace tolvane::test
