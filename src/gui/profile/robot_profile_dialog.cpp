/*
 * Lets the user edit a robot's channel names, limits, home positions and directions, and find
 * limits by moving a channel live. The widgets hold the working copy: showProfile writes a profile
 * into them, and shownProfile reads one back for OK and for saving. Both of those pass it through
 * sound first. The slider drives the form's channel only while the form's control switch is on,
 * which refreshLive checks again on a timer while the dialog is visible. installRobotProfiles
 * creates the profile store and the menu item that opens the dialog.
 */
#include "gui/profile/robot_profile_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "files/file_access.h"
#include "gui/bindings.h"
#include "gui/main_window.h"
#include "robot/profile_file.h"

namespace tolvane::gui {

namespace {
constexpr const char* kTitle = "Robot Profile";
// Shown for a profile without a name, and filled in when the name box is empty on OK or on saving.
constexpr const char* kUnnamed = "Robot";
}  // namespace

RobotProfileDialog::RobotProfileDialog(Form1& form, RobotProfiles& profiles, FileDialog& files,
                                       MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), form_(form), profiles_(profiles), files_(files), messages_(messages) {
    setObjectName("RobotProfileDialog");
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* nameLabel = new QLabel("Profile:", this);
    names_ = new QComboBox(this);
    names_->setObjectName("ProfileName");
    names_->setEditable(true);
    // Pressing Enter in the box does not add the typed text to the list, which holds only names
    // from profiles_.
    names_->setInsertPolicy(QComboBox::NoInsert);
    names_->setAccessibleName("Profile name");
    names_->setMinimumWidth(200);
    nameLabel->setBuddy(names_);
    top->addWidget(nameLabel);
    top->addWidget(names_, 1);
    for (auto [caption, name, slot] :
         {std::tuple{"Open\u2026", "OpenProfile", &RobotProfileDialog::openFile},
          std::tuple{"Save As\u2026", "SaveProfile", &RobotProfileDialog::saveFile},
          std::tuple{"Delete", "DeleteProfile", &RobotProfileDialog::removeShown}}) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Push buttons in a dialog are auto-default otherwise, and Enter could then press one of
        // these instead of OK.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        top->addWidget(b);
    }
    layout->addLayout(top);
    // activated comes only from a choice by the user, so refilling the list or setting its text in
    // code does not load a profile. A name that is not found leaves the table as it is.
    connect(names_, &QComboBox::activated, this, [this](int index) {
        if (const auto p = profiles_.profile(names_->itemText(index))) showProfile(*p);
    });

    table_ = new QTableWidget(kChannels, 6, this);
    table_->setObjectName("ChannelTable");
    table_->setAccessibleName("Channels");
    table_->setHorizontalHeaderLabels({"Channel", "Name", "Min", "Max", "Home", "Reversed"});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < kChannels; ++c) {
        auto* channel = new QTableWidgetItem(QStringLiteral("Ch%1").arg(c));
        // Leaving out the editable flag keeps the channel's label fixed.
        channel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table_->setItem(c, 0, channel);
        auto* name = new QLineEdit(table_);
        name->setAccessibleName(QStringLiteral("Ch%1 name").arg(c));
        name->setMaxLength(static_cast<int>(kMaxProfileNameBytes));
        table_->setCellWidget(c, kNameColumn, name);
        for (auto [column, what] :
             {std::pair{kMinColumn, "min"}, {kMaxColumn, "max"}, {kHomeColumn, "home"}}) {
            auto* box = new QSpinBox(table_);
            // setValue cuts to this range too, so a profile value outside it is shown, and later
            // read back, as the nearest end.
            box->setRange(0, kMaxPosition);
            box->setAccessibleName(QStringLiteral("Ch%1 %2").arg(c).arg(what));
            table_->setCellWidget(c, column, box);
        }
        auto* reversed = new QCheckBox(table_);
        reversed->setAccessibleName(QStringLiteral("Ch%1 reversed").arg(c));
        table_->setCellWidget(c, kReversedColumn, reversed);
        // A click in a row's box makes it the channel the slider drives.
        for (int column = kNameColumn; column <= kReversedColumn; ++column)
            table_->cellWidget(c, column)->installEventFilter(this);
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    table_->setMinimumSize(520,
                           table_->verticalHeader()->length() + table_->horizontalHeader()->height() + 4);
    layout->addWidget(table_);
    // Also comes when eventFilter or sound selects a row, so the slider follows the row however it
    // was chosen.
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { channelChosen(); });

    auto* live = new QHBoxLayout;
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName("ProfileSlider");
    slider_->setRange(0, kMaxPosition);
    slider_->setAccessibleName("Position of the selected channel");
    position_ = new QLabel(this);
    position_->setObjectName("ProfilePosition");
    position_->setMinimumWidth(160);
    setMin_ = new QPushButton("Set Min", this);
    setMin_->setObjectName("SetMin");
    setMax_ = new QPushButton("Set Max", this);
    setMax_->setObjectName("SetMax");
    for (QPushButton* b : {setMin_, setMax_}) b->setAutoDefault(false);
    live->addWidget(position_);
    live->addWidget(slider_, 1);
    live->addWidget(setMin_);
    live->addWidget(setMax_);
    layout->addLayout(live);
    hint_ = new QLabel(
        "Switch \"PC Control Enable\" on to move the channel with the slider and find its limits.", this);
    hint_->setObjectName("ProfileHint");
    hint_->setWordWrap(true);
    layout->addWidget(hint_);
    // Moves by the user arrive here; channelChosen blocks the signal while it only displays a
    // position. With the switch off nothing is sent to the form.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        // Past the limits in use too: this is where they are found.
        if (form_.CWButtonMainOnOff.value()) form_.CWSlide1[channel()].setValue(v);
        refreshLive();
    });
    connect(setMin_, &QPushButton::clicked, this, [this] { setLimit(kMinColumn); });
    connect(setMax_, &QPushButton::clicked, this, [this] { setLimit(kMaxColumn); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("ProfileButtons");
    connect(buttons, &QDialogButtonBox::accepted, this, &RobotProfileDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RobotProfileDialog::reject);
    layout->addWidget(buttons);

    // The dialog is not told when the control switch changes, so it looks five times a second.
    // showEvent starts the timer and hideEvent stops it.
    liveCheck_.setInterval(200);
    connect(&liveCheck_, &QTimer::timeout, this, [this] { refreshLive(); });
    // Has to stay last: it calls channelChosen through the connection above, which uses the
    // slider, label, buttons and hint.
    table_->setCurrentCell(0, 0);
}

// The casts in these three accessors are unchecked. They rely on the constructor's layout, so this
// one may be asked only for the minimum, maximum and home columns.
QSpinBox* RobotProfileDialog::spin(int row, int column) const {
    return static_cast<QSpinBox*>(table_->cellWidget(row, column));
}
QCheckBox* RobotProfileDialog::reversedBox(int row) const {
    return static_cast<QCheckBox*>(table_->cellWidget(row, kReversedColumn));
}
QLineEdit* RobotProfileDialog::nameBox(int row) const {
    return static_cast<QLineEdit*>(table_->cellWidget(row, kNameColumn));
}

// currentRow() is -1 when no cell is current; clamping turns that into channel 0, so the result
// can be used as an index at once.
int RobotProfileDialog::channel() const { return std::clamp(table_->currentRow(), 0, kChannels - 1); }

// Each showing starts from the profile the form uses, so edits left from an earlier cancelled
// visit are dropped. The names go first, because refreshNames puts the old text back and
// showProfile then replaces it.
void RobotProfileDialog::showEvent(QShowEvent* event) {
    refreshNames();
    showProfile(form_.robotProfile());
    liveCheck_.start();
    QDialog::showEvent(event);
}

void RobotProfileDialog::hideEvent(QHideEvent* event) {
    liveCheck_.stop();
    QDialog::hideEvent(event);
}

// Finds the row whose box got the focus and selects it, unless it is current already. The event is
// not consumed, so the box still receives its focus.
bool RobotProfileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        for (int c = 0; c < kChannels; ++c)
            for (int column = kNameColumn; column <= kReversedColumn; ++column)
                if (table_->cellWidget(c, column) == watched && table_->currentRow() != c)
                    table_->setCurrentCell(c, 0);
    return QDialog::eventFilter(watched, event);
}

void RobotProfileDialog::refreshNames() {
    // Clearing and refilling the list also changes the editable text, so what stood there is kept
    // and put back.
    const QString shown = names_->currentText();
    names_->clear();
    names_->addItems(profiles_.names());
    names_->setCurrentText(shown);
}

// Changes only what is on screen; nothing is stored until accept. The closing channelChosen
// updates the position label, which contains the channel's name.
void RobotProfileDialog::showProfile(const RobotProfile& profile) {
    names_->setCurrentText(profile.name.empty() ? QString(kUnnamed) : qs(profile.name));
    for (int c = 0; c < kChannels; ++c) {
        const ChannelProfile& ch = profile.channels[c];
        nameBox(c)->setText(qs(ch.name));
        spin(c, kMinColumn)->setValue(ch.min);
        spin(c, kMaxColumn)->setValue(ch.max);
        spin(c, kHomeColumn)->setValue(ch.home);
        reversedBox(c)->setChecked(ch.reversed);
    }
    channelChosen();
}

// Names are trimmed, so one made only of spaces counts as empty for the callers.
RobotProfile RobotProfileDialog::shownProfile() const {
    RobotProfile p;
    p.name = names_->currentText().trimmed().toStdString();
    for (int c = 0; c < kChannels; ++c)
        p.channels[c] = {nameBox(c)->text().trimmed().toStdString(), spin(c, kMinColumn)->value(),
                         spin(c, kMaxColumn)->value(), spin(c, kHomeColumn)->value(),
                         reversedBox(c)->isChecked()};
    return p;
}

void RobotProfileDialog::channelChosen() {
    // Without the block, setting the slider would send its value back to the form as if the user
    // had moved it. As the signal is held back, refreshLive is called by hand.
    QSignalBlocker block(slider_);
    slider_->setValue(form_.CWSlide1[channel()].value());
    refreshLive();
}

// Brings the live controls in line with the switch and writes the label, such as "Ch2 Grip:
// position 100", or "Ch2: position 100" for a channel without a name. The number is the slider's,
// not read from the form.
void RobotProfileDialog::refreshLive() {
    const bool live = form_.CWButtonMainOnOff.value();
    for (QWidget* w : std::initializer_list<QWidget*>{slider_, setMin_, setMax_}) w->setEnabled(live);
    hint_->setVisible(!live);
    const int c = channel();
    const std::string name = nameBox(c)->text().trimmed().toStdString();
    position_->setText(QStringLiteral("Ch%1%2: position %3")
                           .arg(c)
                           .arg(name.empty() ? QString() : " " + qs(name))
                           .arg(slider_->value()));
}

void RobotProfileDialog::setLimit(int column) {
    // Tested again here, as the switch may have gone off since the last timer check while the
    // button still looks enabled.
    if (!form_.CWButtonMainOnOff.value()) return;
    spin(channel(), column)->setValue(slider_->value());
}

// Returns true for a profile without a fault. Otherwise it names the first thing to correct and
// selects its row; a negative channel means the fault concerns the profile as a whole, and the
// selection stays.
bool RobotProfileDialog::sound(const RobotProfile& profile) {
    const ProfileFault fault = checkProfile(profile);
    if (!fault) return true;
    const std::string where =
        fault.channel < 0 ? std::string("The profile") : profile.channelLabel(fault.channel);
    messages_.information("Program", where + ": " + fault.member + " must be " + fault.expected + ".");
    if (fault.channel >= 0) table_->setCurrentCell(fault.channel, 0);
    return false;
}

void RobotProfileDialog::accept() {
    RobotProfile p = shownProfile();
    if (p.name.empty()) p.name = kUnnamed;
    // On a fault the dialog stays open with the edits untouched.
    if (!sound(p)) return;
    profiles_.keep(p);
    QDialog::accept();
}

void RobotProfileDialog::openFile() {
    const auto path = files_.showOpen({kProfileFilter, "", "", true});
    // An empty path means the user cancelled.
    if (!path) return;
    ImportError error;
    const auto p = readProfileFile(*path, error);
    if (!p) {
        messages_.informationWithDetails("Program", "Robot Profile Not Loaded!",
                                         error.place + ": expected " + error.expected);
        return;
    }
    // The file's profile replaces the edits on screen and takes effect only with OK. A failed read
    // returns before this and leaves them alone.
    showProfile(*p);
}

// Writes what is on screen, after the same check as OK, but does not keep it as a profile in the
// program.
void RobotProfileDialog::saveFile() {
    RobotProfile p = shownProfile();
    if (p.name.empty()) p.name = kUnnamed;
    if (!sound(p)) return;
    const auto path = files_.showSave({kProfileFilter, "", p.name + kProfileSuffix, false});
    if (!path) return;
    const FileResult written = writeFileSafely(withProfileSuffix(*path), writeProfileJson(p));
    if (written.ok)
        messages_.information("Program", "Robot Profile Saved!");
    else
        messages_.informationWithDetails("Program", "Robot Profile Not Saved!", written.error);
}

// Removes by the name in the box, trimmed as in shownProfile. refreshNames would leave the removed
// name standing there, so the form's profile is shown afterwards.
void RobotProfileDialog::removeShown() {
    profiles_.remove(names_->currentText().trimmed());
    refreshNames();
    showProfile(form_.robotProfile());
}

RobotProfiles* installRobotProfiles(MainWindow& window, Form1& form, QSettings& settings,
                                    MessageBoxes& messages, FileDialog& files) {
    // The window owns the store, and the returned pointer is valid as long as the window. The menu
    // action holds form, files and messages by reference, so they must live as long as it can be
    // triggered.
    auto* profiles = new RobotProfiles(form, settings, messages, &window);
    // Built when first asked for: its table and standard buttons cost as much as the window's first paint.
    window.addAdvancedItem("Robot Profile\u2026",
                           [&window, &form, profiles, &files, &messages,
                            dialog = static_cast<RobotProfileDialog*>(nullptr)]() mutable {
                               // The pointer lives in the mutable lambda, so later calls reuse the
                               // dialog, which the window owns as its parent.
                               if (!dialog)
                                   dialog = new RobotProfileDialog(form, *profiles, files, messages, &window);
                               dialog->show();
                               // The dialog may be open already behind another window, where show
                               // alone does nothing.
                               dialog->raise();
                               dialog->activateWindow();
                           });
    return profiles;
}

}  // namespace tolvane::gui
