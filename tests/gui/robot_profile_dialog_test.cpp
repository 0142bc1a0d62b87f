/*
 * Drives the robot profile dialog through its widgets, with the main window, the form and a
 * simulated serial port behind it and fakes for messages, file dialog and regional settings. The
 * fixture builds that chain in member order, opens the dialog from the Advanced menu and finds
 * widgets by object name. The tests edit widgets, accept the dialog or press its buttons, then
 * look for the outcome in the form, the main window, the settings or a profile file. Two of them
 * build a second form and main window over the same platform and settings, which stands for
 * another start of the program.
 */
#include "gui/profile/robot_profile_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <fstream>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "qt/routing_port.h"
#include "qt/simulated_port.h"
#include "robot/profile_file.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The program with its simulated board: what the slider of the dialog sends
// is what the board's servo does.
class RobotProfileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        simulated.setPaced(false);
        form.ComboPort.choose(0);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
        // open port.
        ASSERT_TRUE(routed.portOpen());
    }
    // Goes through the menu by caption, so a renamed or missing item shows up as a failed
    // expectation here. The trigger returns while the dialog is still open, which lets a test go
    // on working its widgets.
    gui::RobotProfileDialog* openDialog() {
        for (QAction* a : window.menuBar()->findChild<QMenu*>("Advanced")->actions())
            if (a->text() == QString::fromUtf8("Robot Profile\u2026")) a->trigger();
        auto* d = window.findChild<gui::RobotProfileDialog*>("RobotProfileDialog");
        EXPECT_TRUE(d && d->isVisible());
        return d;
    }
    // Uses EXPECT because the ASSERT macros need a function returning void; a missing widget is
    // reported by name and null is still returned.
    template <typename W>
    W* in(QWidget* parent, const char* name) {
        auto* w = parent->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The cast is unchecked, so the column must be one that holds a spin box: min, max or home.
    QSpinBox* spin(QWidget* d, int row, int column) {
        return static_cast<QSpinBox*>(in<QTableWidget>(d, "ChannelTable")->cellWidget(row, column));
    }
    // Reads the simulated board and not the slider, so a match means the value has travelled
    // through the port.
    int boardPosition(int channel) const { return simulated.board().positions()[channel]; }

    // Members are built in this order and destroyed in reverse. What a later one is given must
    // stand above it, and the directory outlasts the settings file inside it.
    TempDir dir;
    // An explicit INI file in the temporary directory keeps the tests away from the user's own
    // settings.
    QSettings settings{qpath(dir / "Tolvane.conf"), QSettings::IniFormat};
    FakeMessages messages;
    FakeFileDialog fileDialog;
    gui::QtSerialPort real;
    gui::SimulatedPort simulated{1};
    gui::RoutingPort routed{real, simulated, 1};
    gui::QtPeriodicTimer timer;
    gui::QtEventPump pump;
    FakeRegional regional;
    Platform platform{messages, fileDialog, routed, timer, pump, regional};
    Form1 form{platform};
    gui::MainWindow window{form};
    gui::RobotProfiles* profiles = gui::installRobotProfiles(window, form, settings, messages, fileDialog);
};

TEST_F(RobotProfileDialogTest, SetMinAndSetMaxTakeWhereTheSliderMovedTheServo) {
    gui::RobotProfileDialog* d = openDialog();
    auto* table = in<QTableWidget>(d, "ChannelTable");
    auto* slider = in<QSlider>(d, "ProfileSlider");
    auto* setMin = in<QPushButton>(d, "SetMin");
    // Without PC control the slider moves nothing and the buttons wait.
    EXPECT_FALSE(setMin->isEnabled());
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_TRUE(in<QLabel>(d, "ProfileHint")->isVisibleTo(d));

    form.CWButtonMainOnOff.press();
    ASSERT_TRUE(pumpUntil([&] { return setMin->isEnabled(); }));
    // The slider acts on the current row, so channel 4 is chosen before anything moves.
    table->setCurrentCell(4, 0);
    static_cast<QLineEdit*>(table->cellWidget(4, gui::RobotProfileDialog::kNameColumn))->setText("jaw");
    slider->setValue(30);
    ASSERT_TRUE(pumpUntil([&] { return boardPosition(4) == 30; })) << boardPosition(4);
    // Clicked after the board has reached 30, since the button takes the servo's position; the
    // same wait stands before Set Max.
    setMin->click();
    slider->setValue(220);
    ASSERT_TRUE(pumpUntil([&] { return boardPosition(4) == 220; }));
    in<QPushButton>(d, "SetMax")->click();
    EXPECT_EQ(spin(d, 4, gui::RobotProfileDialog::kMinColumn)->value(), 30);
    EXPECT_EQ(spin(d, 4, gui::RobotProfileDialog::kMaxColumn)->value(), 220);
    EXPECT_EQ(in<QLabel>(d, "ProfilePosition")->text(), "Ch4 jaw: position 220");
    // Channel 7 is edited without making its row current; the main window's slider for it must
    // come out inverted below.
    static_cast<QCheckBox*>(table->cellWidget(7, gui::RobotProfileDialog::kReversedColumn))->setChecked(true);
    in<QComboBox>(d, "ProfileName")->setCurrentText("Skull");
    d->accept();

    EXPECT_FALSE(d->isVisible());
    // 30 and 220 come from the two clicks. 128 and false are what channel 4 had untouched, as the
    // reversed box was ticked on channel 7.
    const ChannelProfile expected{"jaw", 30, 220, 128, false};
    EXPECT_EQ(form.robotProfile().channels[4], expected);
    EXPECT_EQ(form.robotProfile().name, "Skull");
    EXPECT_EQ(profiles->currentName(), "Skull");
    EXPECT_EQ(in<QLabel>(&window, "ChannelName_4")->text(), "jaw");
    EXPECT_EQ(in<QLabel>(&window, "LabelRobot")->text(), "Robot: Skull");
    auto* mainSlider = in<QSlider>(&window, "CWSlide1_4");
    EXPECT_EQ(mainSlider->property("bandMinimum").toInt(), 30);
    EXPECT_TRUE(mainSlider->toolTip().startsWith("Ch4 jaw: position 220"))
        << mainSlider->toolTip().toStdString();
    EXPECT_TRUE(in<QSlider>(&window, "CWSlide1_7")->invertedAppearance());
    // Dragged past the new limit, the main slider stops at it and so does the servo.
    mainSlider->setValue(250);
    EXPECT_EQ(mainSlider->value(), 220);
    EXPECT_EQ(form.CWSlide1[4].value(), 220);

    // The settings hold it for the next start.
    Form1 next{platform};
    gui::MainWindow nextWindow{next};
    // Nobody hands the new form a profile: installing has to read it back from the settings.
    gui::installRobotProfiles(nextWindow, next, settings, messages, fileDialog);
    EXPECT_EQ(next.robotProfile(), form.robotProfile());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RobotProfileDialogTest, AnUnsoundProfileIsNotKept) {
    gui::RobotProfileDialog* d = openDialog();
    // The boxes take 210 over 200 without complaint; the pair is judged when the dialog is
    // accepted.
    spin(d, 4, gui::RobotProfileDialog::kMinColumn)->setValue(210);
    spin(d, 4, gui::RobotProfileDialog::kMaxColumn)->setValue(200);
    d->accept();
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Ch4: min must be at most the channel's max, 200.");
    EXPECT_EQ(form.robotProfile(), RobotProfile{});
    EXPECT_TRUE(profiles->names().isEmpty());
}

TEST_F(RobotProfileDialogTest, FilesOpenAndSaveAndABadOneChangesNothing) {
    gui::RobotProfileDialog* d = openDialog();
    // A value unlike the default of 128, to show that the failed open leaves the table alone.
    spin(d, 2, gui::RobotProfileDialog::kHomeColumn)->setValue(100);
    const std::string bad = (dir / "bad.tolvane-robot.json").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog reads it. Its "channels" is a number where an array is expected.
    std::ofstream(bad) << R"({"format": "tolvane-robot", "version": 1, "channels": 3})";
    fileDialog.answers.push_back(bad);
    in<QPushButton>(d, "OpenProfile")->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Robot Profile Not Loaded!");
    EXPECT_EQ(messages.details.back(), "/channels: expected an array of 12 channels in channel order");
    EXPECT_EQ(spin(d, 2, gui::RobotProfileDialog::kHomeColumn)->value(), 100);

    in<QComboBox>(d, "ProfileName")->setCurrentText("Arm");
    // The answer has no suffix, and the file is then read as arm.tolvane-robot.json: saving adds
    // it.
    fileDialog.answers.push_back((dir / "arm").string());
    in<QPushButton>(d, "SaveProfile")->click();
    EXPECT_EQ(fileDialog.requests.back().request.proposedName, "Arm.tolvane-robot.json");
    ImportError error;
    const auto saved = readProfileFile(dir / "arm.tolvane-robot.json", error);
    ASSERT_TRUE(saved) << error.expected;
    EXPECT_EQ(saved->channels[2].home, 100);
    EXPECT_EQ(saved->name, "Arm");

    // Moves home away from the saved 100, so the equality below holds only if opening really
    // brings it back.
    spin(d, 2, gui::RobotProfileDialog::kHomeColumn)->setValue(128);
    fileDialog.answers.push_back((dir / "arm.tolvane-robot.json").string());
    in<QPushButton>(d, "OpenProfile")->click();
    EXPECT_EQ(d->shownProfile(), *saved);
}

TEST_F(RobotProfileDialogTest, ABrokenStoredProfileIsReportedOnceAndTheDefaultsUsed) {
    settings.setValue(gui::RobotProfiles::kProfilesKey,
                      QStringList{R"({"format": "tolvane-robot", "version": 7})"});
    settings.setValue(gui::RobotProfiles::kCurrentKey, "Skull");
    // Empties the list so that the counts below belong to the second installation.
    messages.shown.clear();
    Form1 next{platform};
    next.setRobotProfile(form.robotProfile());
    gui::MainWindow nextWindow{next};
    gui::RobotProfiles* kept = gui::installRobotProfiles(nextWindow, next, settings, messages, fileDialog);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.details.back(), "/version: expected 1\n");
    EXPECT_EQ(next.robotProfile(), RobotProfile{});
    // Keeping another leaves the broken text as it was.
    RobotProfile arm;
    arm.name = "Arm";
    kept->keep(arm);
    // The unreadable entry and Arm make two.
    EXPECT_EQ(settings.value(gui::RobotProfiles::kProfilesKey).toStringList().size(), 2);
    EXPECT_EQ(messages.shown.size(), 1u);
}

}  // namespace
}  // namespace tolvane::test
