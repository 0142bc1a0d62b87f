#pragma once

#include <QDialog>
#include <QTimer>
#include <array>

#include "app/form1.h"
#include "controls/file_dialog.h"
#include "controls/message_boxes.h"
#include "gui/profile/robot_profiles.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;

namespace tolvane::gui {

// "Advanced" > "Robot Profile…": the twelve channels in a table. With PC
// control on, the slider here drives the selected channel past any limit so
// that the user finds its ends by watching the robot, and "Set Min" / "Set
// Max" take its position. "OK" keeps the profile by its name and puts it in use.
class RobotProfileDialog : public QDialog {
public:
    RobotProfileDialog(Form1& form, RobotProfiles& profiles, FileDialog& files, MessageBoxes& messages,
                       QWidget* parent = nullptr);

    // Shows the profile in use, or the one kept under `name`.
    void showProfile(const RobotProfile& profile);
    RobotProfile shownProfile() const;
    int channel() const;

    static constexpr int kNameColumn = 1;
    static constexpr int kMinColumn = 2;
    static constexpr int kMaxColumn = 3;
    static constexpr int kHomeColumn = 4;
    static constexpr int kReversedColumn = 5;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSpinBox* spin(int row, int column) const;
    QCheckBox* reversedBox(int row) const;
    QLineEdit* nameBox(int row) const;
    void channelChosen();
    void refreshLive();
    void setLimit(int column);
    // Says what is wrong and returns false when the shown profile cannot be used.
    bool sound(const RobotProfile& profile);
    void openFile();
    void saveFile();
    void removeShown();
    void refreshNames();

    Form1& form_;
    RobotProfiles& profiles_;
    FileDialog& files_;
    MessageBoxes& messages_;
    QComboBox* names_ = nullptr;
    QTableWidget* table_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* setMin_ = nullptr;
    QPushButton* setMax_ = nullptr;
    // The toggle has one view, the main window's: its state is looked at here.
    QTimer liveCheck_;
};

// Adds "Robot Profile…" to the window's "Advanced" menu; the profiles live as long as the window.
RobotProfiles* installRobotProfiles(class MainWindow& window, Form1& form, QSettings& settings,
                                    MessageBoxes& messages, FileDialog& files);

}  // namespace tolvane::gui
