/*
 * Checks that the main window and the form model behind it stay in step. Tests act on one side,
 * through clicks, keys or setValue, and look at the other: widgets found by object name against
 * the members reached through f(). Port and file dialog are fakes that record what reaches them,
 * so a test can open the port by hand and read the bytes written. Tests that send keys first show
 * and activate the window, and those that ask isVisible show it, since a child of a hidden window
 * is never visible. A few grab a widget as an image and judge its pixels.
 */
#include "gui/main_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include "fakes/form_fixture.h"
#include "gui/sequence_chart_widget.h"
#include "gui/sequence_chart_window.h"
#include "gui/step_list_widget.h"

namespace tolvane::test {
namespace {

class MainWindowTest : public FormTest {
protected:
    gui::MainWindow window{f()};

    // Looks up by object name and by type together: a widget of the right name but another class
    // counts as missing. The failure is recorded under the name asked for, which the helper's own
    // line would not tell.
    template <typename W>
    W* widget(const QString& name) {
        W* w = window.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Compares the whole text, so a caption with a mnemonic's "&" in it would not match the plain
    // one. The first match wins, and only actions that are descendants of the menu bar are found.
    QAction* action(const std::string& caption) {
        for (QAction* a : window.menuBar()->findChildren<QAction*>())
            if (a->text().toStdString() == caption) return a;
        ADD_FAILURE() << caption;
        return nullptr;
    }
};

TEST_F(MainWindowTest, ResizableWindowWithTheModelsCaptions) {
    // Asking for the id creates the native window without showing it; until then windowHandle() is
    // null.
    window.winId();
    // As the title bar shows it: the "[*]" placeholder shows only while work is unsaved.
    EXPECT_EQ(window.windowHandle()->title(), "Tolvane V 3.0");
    // A window of fixed size has equal minimum and maximum sizes.
    EXPECT_NE(window.minimumSize(), window.maximumSize());

    // The expected text is taken from the model and not spelled out, so the test holds the widget
    // to the model whatever the wording.
    struct Caption {
        const char* widget;
        std::string model;
    };
    for (const Caption& c :
         {Caption{"CommandFlash", f().CommandFlash.caption()},
          Caption{"CommandResBrk", f().CommandResBrk.caption()},
          Caption{"CommandErase", f().CommandErase.caption()},
          Caption{"CommandAdd", f().CommandAdd.caption()}, Caption{"CommandUp", f().CommandUp.caption()},
          Caption{"CWButtonMainOnOff", f().CWButtonMainOnOff.caption()}})
        EXPECT_EQ(widget<QPushButton>(c.widget)->text().toStdString(), c.model) << c.widget;
    EXPECT_EQ(widget<QLabel>("LabelSeq")->text(), QString::fromUtf8("Sequence N\u00B0 0"));
    EXPECT_EQ(widget<QLabel>("LabelStep")->text(), QString::fromUtf8("Step N\u00B0 ..."));
    EXPECT_EQ(widget<QGroupBox>("FrameBuffEdit")->title(), "Buffer Editing");
    EXPECT_EQ(widget<QLineEdit>("Text1_12")->text(), QString::fromUtf8("0 \u00B0"));
    EXPECT_EQ(widget<QDoubleSpinBox>("CWNumEditTimeStep")->suffix(), " ms");
    EXPECT_EQ(action("Save Buffer")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(action("Load Buffer")->shortcut(), QKeySequence("Ctrl+L"));
    EXPECT_EQ(action("Quit")->shortcut(), QKeySequence("Ctrl+Q"));
    // The window is not shown in this test, so isVisible would be false for every child; isHidden
    // tells whether this one was itself left hidden.
    EXPECT_TRUE(widget<QGroupBox>("FrameFlash")->isHidden());
    EXPECT_FALSE(widget<QPushButton>("Command1")->isEnabled());
}

TEST_F(MainWindowTest, TheStepTimesTooltipSaysWhatTheBoardPlays) {
    auto* time = widget<QDoubleSpinBox>("CWNumEditTimeStep");
    // What the tooltip says as it shows.
    auto shown = [time] {
        // sendEvent returns only once the widget has handled the event, so a text worked out at
        // that moment is already in place when toolTip is read.
        QHelpEvent show(QEvent::ToolTip, QPoint(2, 2), time->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(time, &show);
        return time->toolTip();
    };
    // 760 is 38 whole steps of 20 ms and needs no remark. 750 is 37.5 of them, and the remark
    // names 760 as what is played.
    f().CWNumEditTimeStep.setValue(760);
    EXPECT_FALSE(shown().contains("The board plays")) << shown().toStdString();
    f().CWNumEditTimeStep.setValue(750);
    EXPECT_TRUE(shown().endsWith("\nThe board plays 750 ms as 760 ms: it keeps whole 20 ms."))
        << shown().toStdString();
    EXPECT_TRUE(shown().startsWith("How long a step")) << "what the box is for comes first";
}

TEST_F(MainWindowTest, SliderBindsBothWays) {
    auto* slider = widget<QSlider>("CWSlide1_3");
    // The expected figures follow from 200: less 128 it is 72, the offset, and half of that is 36,
    // the angle. The angle box of a channel is numbered kChannels further on than its offset box,
    // so channel 3 has Text1_3 and Text1_15.
    slider->setValue(200);  // as the user's drag ends
    EXPECT_EQ(f().CWSlide1[3].value(), 200);
    EXPECT_EQ(widget<QLineEdit>("Text1_3")->text(), "72");
    EXPECT_EQ(widget<QLineEdit>("Text1_15")->text(), QString::fromUtf8("36 \u00B0"));

    // The way back, from model to widget, is tried on another channel, so nothing left over from
    // the first half can make it pass.
    f().CWSlide1[5].setValue(0);
    EXPECT_EQ(widget<QSlider>("CWSlide1_5")->value(), 0);
}

TEST_F(MainWindowTest, PanelMenuShowsPanelsAndCheckMark) {
    window.show();
    QAction* serial = action("Advanced Debug Informations");
    serial->trigger();
    EXPECT_TRUE(serial->isChecked());
    EXPECT_TRUE(widget<QGroupBox>("FrameSer")->isVisible());
    EXPECT_TRUE(widget<QGroupBox>("FrameInfo")->isVisible());
    // The same menu item switches the panel off again, and the check mark, the model and the panel
    // must all agree.
    serial->trigger();
    EXPECT_FALSE(serial->isChecked());
    EXPECT_FALSE(f().Serial.checked());
    EXPECT_FALSE(widget<QGroupBox>("FrameSer")->isVisible());
}

TEST_F(MainWindowTest, ButtonClickReachesTheModel) {
    // The click must arrive in the model's list and come back as a row in the widget, so both
    // counts are looked at.
    QTest::mouseClick(widget<QPushButton>("CommandAdd"), Qt::LeftButton);
    EXPECT_EQ(f().ListSequence.ListCount(), 1);
    EXPECT_EQ(widget<QListWidget>("ListSequence")->count(), 1);
}

TEST_F(MainWindowTest, MenuShortcutsReachTheirCommands) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    // The desktop's own key for opening a file loads too; the menu shows Ctrl+L.
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    // The fake dialog keeps its requests in the order they came: one to save, then two to load.
    // The size is asserted fatally because the lines below index into it.
    ASSERT_EQ(fakes.fileDialog.requests.size(), 3);
    EXPECT_TRUE(fakes.fileDialog.requests[0].save);
    EXPECT_FALSE(fakes.fileDialog.requests[1].save);
    EXPECT_FALSE(fakes.fileDialog.requests[2].save);
}

TEST_F(MainWindowTest, MenusOpenByAltAndTheirInitial) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (auto [key, menu] : {std::pair{Qt::Key_F, "File"}, {Qt::Key_A, "Advanced"}, {Qt::Key_E, "Edit"}}) {
        QTest::keyClick(&window, key, Qt::AltModifier);
        // Lets pending events run, so that a menu opened by way of the event queue is up before it
        // is looked for.
        QApplication::processEvents();
        QWidget* open = QApplication::activePopupWidget();
        ASSERT_NE(open, nullptr) << menu;
        EXPECT_EQ(open->objectName(), menu);
        // An open popup takes the keyboard, so it is closed before the next Alt key is sent to the
        // window.
        open->close();
    }
}

// Keys for the buttons act from anywhere in the window, a text box included,
// and type nothing into it.
TEST_F(MainWindowTest, TheButtonsKeysRunTheirCommandsFromATextBox) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* offset = widget<QLineEdit>("Text1_0");
    offset->setFocus();
    // Sent to the text box and not to the window, so the box has its chance to take the key as
    // typing.
    auto key = [&](Qt::Key k) { QTest::keyClick(offset, k, Qt::ControlModifier | Qt::ShiftModifier); };
    key(Qt::Key_A);
    key(Qt::Key_A);
    EXPECT_EQ(lines().size(), 2u);
    // The selected step's first channel must take over the slider's 200. The same slider move puts
    // 72 into the offset box, which is the text expected at the end if no key left a letter there.
    f().CWSlide1[0].setValue(200);
    key(Qt::Key_E);
    EXPECT_EQ(f().data.EditBuffer[f().ListSequence.ListIndex()][0], 200);
    key(Qt::Key_R);
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(offset->text(), "72") << "nothing typed";

    // A disabled button's shortcut does nothing, so the button is enabled by hand, and the port is
    // opened for the command to work with. The first press switches the toggle on and the second
    // off.
    f().CWButtonEmuPC.setEnabled(true);
    fakes.port.open = true;
    key(Qt::Key_P);
    EXPECT_TRUE(f().CWButtonEmuPC.value());
    key(Qt::Key_P);
    EXPECT_FALSE(f().CWButtonEmuPC.value());

    // Each is in its button's tooltip.
    for (auto [name, keys] : {std::pair{"CommandAdd", "Ctrl+Shift+A"},
                              {"CommandRem", "Ctrl+Shift+R"},
                              {"CommandReplace", "Ctrl+Shift+E"},
                              {"CommandInterpolate", "Ctrl+Shift+I"},
                              {"CWButtonEmuPC", "Ctrl+Shift+P"}})
        EXPECT_TRUE(
            widget<QWidget>(name)->toolTip().contains(QKeySequence(keys).toString(QKeySequence::NativeText)))
            << name;
}

TEST_F(MainWindowTest, TabPassesTheAngleBoxes) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    widget<QLineEdit>("Text1_0")->setFocus();
    QStringList stops;
    // Walks the focus chain until it comes round to the starting box. The limit of 80 ends the
    // test if the chain never returns there.
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString name = QApplication::focusWidget()->objectName();
        if (name == "Text1_0") break;
        stops << name;
    }
    for (int c = 0; c < kChannels; ++c) {
        EXPECT_FALSE(stops.contains(QStringLiteral("Text1_%1").arg(kChannels + c)));
        // The walk stops on reaching Text1_0 without adding it to the list, so channel 0 is
        // exempt.
        EXPECT_TRUE(stops.contains(QStringLiteral("Text1_%1").arg(c)) || c == 0);
    }
    EXPECT_FALSE(stops.contains("ClientScroll")) << "the scrolled client is no stop of its own";
}

TEST_F(MainWindowTest, TheChartIsMadeWhenItFirstOpensAndOpensAtOnce) {
    window.show();
    // The chart window is looked up by type among the main window's children, so null here means
    // that none has been made yet.
    EXPECT_EQ(window.findChild<gui::SequenceChartWindow*>(), nullptr) << "made at start";
    f().SeqChart.click();
    auto* chart = window.findChild<gui::SequenceChartWindow*>();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(window.chartDock()->widget(), chart);
    EXPECT_TRUE(window.chartDock()->isVisible());
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(chart->findChild<QLabel*>("ChartSequence")->toolTip().isEmpty()) << "its tips";
    // Closing the dock by its own means must reach the model too; otherwise the next click would
    // start from a chart the model still thinks is visible.
    window.chartDock()->close();
    EXPECT_FALSE(f().chart().window.visible());
    f().SeqChart.click();
    // The same pointer as before shows that the window was hidden and shown again, not built a
    // second time.
    EXPECT_EQ(window.findChild<gui::SequenceChartWindow*>(), chart) << "made once";
    EXPECT_TRUE(chart->isVisible());
}

TEST_F(MainWindowTest, UndoAndRedoWorkFromEveryDockDockedOrFloating) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    f().SeqChart.click();
    QWidget* plot = window.chartWindow()->plot();
    addStep(140, 100);
    // Undo takes the one step away and redo brings it back, so the floating pass starts with the
    // same single step as the docked one.
    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        // A floating dock is a top-level window of its own, where a shortcut bound to the main
        // window alone might not be heard; hence the focus on the plot in both passes.
        window.chartDock()->setFloating(floating);
        window.chartDock()->activateWindow();
        QApplication::processEvents();
        plot->setFocus();
        QTest::keyClick(plot, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(lines().size(), 0u);
        QTest::keyClick(plot, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(lines().size(), 1u);
    }
}

TEST_F(MainWindowTest, PcControlEnableShowsItIsOnWhileADialogIsOpen) {
    window.show();
    auto* toggle = widget<QPushButton>("CWButtonMainOnOff");
    // Samples one pixel near the left edge at half height, away from a centred caption. Green has
    // to lead both red and blue by more than 30, so a grey or white button does not count.
    auto greenAt = [&] {
        const QImage image = toggle->grab().toImage();
        const QColor c = image.pixelColor(6, image.height() / 2);
        return c.green() > c.red() + 30 && c.green() > c.blue() + 30;
    };
    fakes.port.open = true;
    f().CWButtonMainOnOff.setValue(true);
    ASSERT_TRUE(f().CWButtonMainOnOff.value());
    // Disabling the form's window stands in for an open dialog. The toggle is then disabled as
    // well, and its colour must survive that.
    f().window.setEnabled(false);
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_TRUE(greenAt());
    f().window.setEnabled(true);
}

// Screen readers and AT-SPI scripts find each control by these names.
TEST_F(MainWindowTest, EveryControlHasAnAccessibleName) {
    // A widget without an accessible interface gives an empty name, which fails the comparison
    // instead of crashing the test.
    auto nameOf = [](QWidget* w) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        return a ? a->text(QAccessible::Name) : QString();
    };
    struct Named {
        QString widget;
        QString name;
    };
    std::vector<Named> table = {{"CWNumEditTimeStep", "Step Duration"},
                                {"ListSequence", "Step list"},
                                {"ComboPort", "Serial Comm Port"},
                                {"Echo", "Echo"},
                                {"CWButtonMainOnOff", "PC Control Enable"},
                                {"CWButtonEmuPC", "PC Emu"},
                                {"CWButtonRealEmu", "Real Emu"},
                                {"CommandFlash", "Program  Seq."},
                                {"CommandMoreSeq", "+"}};
    // Adds three rows for each channel. For channel 3 they are CWSlide1_3, Text1_3 and Text1_15,
    // named "Ch3 position", "Ch3 offset" and "Ch3 angle".
    for (int c = 0; c < kChannels; ++c) {
        const QString channel = QStringLiteral("Ch%1 ").arg(c);
        table.push_back({QStringLiteral("CWSlide1_%1").arg(c), channel + "position"});
        table.push_back({QStringLiteral("Text1_%1").arg(c), channel + "offset"});
        table.push_back({QStringLiteral("Text1_%1").arg(kChannels + c), channel + "angle"});
    }
    for (const Named& n : table)
        if (QWidget* w = widget<QWidget>(n.widget)) {
            EXPECT_EQ(nameOf(w), n.name) << n.widget.toStdString();
        }
    // Buttons are covered wholesale: whatever a button shows is also what it must be called,
    // including one added later.
    for (QPushButton* b : window.findChildren<QPushButton*>())
        EXPECT_EQ(nameOf(b), b->text()) << b->objectName().toStdString();
}

TEST_F(MainWindowTest, ClosingTheWindowRunsUnload) {
    // The port must be open for the closing byte to be written. The comparison is with the whole
    // record, so exactly one zero byte may go out.
    fakes.port.open = true;
    window.show();
    window.close();
    EXPECT_EQ(fakes.port.written, (std::vector<std::uint8_t>{0}));
}

TEST_F(MainWindowTest, AToggleThatIsOnShowsGreen) {
    window.show();
    auto* toggle = widget<QPushButton>("CWButtonEmuPC");
    auto greenAt = [&] {
        const QImage image = toggle->grab().toImage();
        const QColor c = image.pixelColor(6, image.height() / 2);
        return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
    };
    // Looked at before the press as well, so that a button which is green in both states fails.
    EXPECT_FALSE(greenAt());
    f().CWButtonEmuPC.setEnabled(true);
    fakes.port.open = true;
    f().CWButtonEmuPC.press();
    ASSERT_TRUE(f().CWButtonEmuPC.value());
    EXPECT_TRUE(greenAt());
}

// The sliders are drawn by the program's own plain style: the track fills
// from the bottom up to the handle, as Fusion fills it.
TEST_F(MainWindowTest, ASlidersTrackFillsUpToItsHandle) {
    window.show();
    auto* slider = widget<QSlider>("CWSlide1_0");
    const QColor highlight = slider->palette().color(QPalette::Highlight);
    // Counts the rows of the middle column whose pixel is exactly the palette's highlight colour;
    // each true adds one. A blended or shaded pixel does not count, so this relies on the track
    // being filled flat.
    auto filledRows = [&] {
        const QImage image = slider->grab().toImage();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) rows += image.pixelColor(image.width() / 2, y) == highlight;
        return rows;
    };
    f().CWSlide1[0].setValue(0);
    const int atBottom = filledRows();
    f().CWSlide1[0].setValue(128);
    const int atMiddle = filledRows();
    f().CWSlide1[0].setValue(255);
    const int atTop = filledRows();
    // The bounds are loose because the handle and margins take some rows: almost nothing at 0,
    // between one and two thirds of the height at 128, over three quarters at 255.
    EXPECT_LT(atBottom, 10);
    EXPECT_GT(atMiddle, slider->height() / 3);
    EXPECT_LT(atMiddle, 2 * slider->height() / 3);
    EXPECT_GT(atTop, slider->height() * 3 / 4);
    // Filled below the handle, not above it.
    const QImage middle = [&] {
        // The slider still stands at 255 from the last count, so it goes back to the middle before
        // the picture is taken.
        f().CWSlide1[0].setValue(128);
        return slider->grab().toImage();
    }();
    // Image rows count downwards, so height less 12 lies near the bottom, below the handle, and 12
    // lies near the top, above it.
    EXPECT_EQ(middle.pixelColor(middle.width() / 2, middle.height() - 12), highlight);
    EXPECT_NE(middle.pixelColor(middle.width() / 2, 12), highlight);
}

}  // namespace
}  // namespace tolvane::test
