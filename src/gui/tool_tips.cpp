/*
 * Finds the tooltip of a widget by its object name, or of a menu item by its caption, in constant
 * tables and sets it with the keys in brackets. giveToolTips() walks the window's widgets, maps
 * indexed names to a shared entry and then goes down the menus. A control or item that is renamed
 * must be renamed in the tables too, or it is passed over. The texts are built from the tables on
 * each run, not from the tooltip already there. The step time box alone gets a helper object,
 * which rebuilds its tip from the current value; sliderToolTip() only returns a text for its
 * caller to use.
 */
#include "gui/tool_tips.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHash>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <optional>
#include <utility>

#include "gui/port_combo_box.h"
#include "link/flash_image.h"
#include "model/constants.h"
#include "model/step_line.h"

namespace tolvane::gui {

namespace {

// By object name; a channel's controls by the name without its index.
const QHash<QString, QString>& mainWindowTips() {
    // Built on the first call and kept, so giveToolTips() can hold the reference and its
    // iterators. "Offset" and "Angle" are what giveToolTips() looks up in place of the indexed
    // Text1 names.
    static const QHash<QString, QString> tips{
        {"Label2", "The serial port the board is on"},
        {"ComboPort",
         "The serial port the board is on: choosing one opens it. Each entry's tooltip names its device"},
        {"CWButtonMainOnOff", "Hands the board to the PC: the sliders then move the servos"},
        {"CommandMoreSeq", "Shows the next sequence"},
        {"CommandLessSeq", "Shows the previous sequence"},
        {"LabelSeq", "The sequence being edited, 0 to 15"},
        {"LabelStep", "The step shown on the sliders"},
        {"CWSlide1Caption", "The servo channel"},
        {"ChannelName", "The channel's name in the robot profile"},
        {"LabelRobot", "The robot profile in use: \"Advanced\" > \"Robot Profile\u2026\" edits it"},
        {"Offset", "Offset of the position from the middle, -128 to 127: type it and press Enter"},
        {"Angle", "Angle of the servo in degrees"},
        {"CommandUpdate", "Centres all twelve sliders"},
        {"Label1", "How long a step added or replaced lasts"},
        {"CWNumEditTimeStep", QStringLiteral("How long a step added or replaced lasts, %1 to %2 ms")
                                  .arg(kDurationUnitMs)
                                  .arg(kMaxStepTimeEntryMs)},
        {"CommandAdd", "Adds the sliders' positions and the step duration as a step after the selected one"},
        {"CommandRem", "Removes the selected step"},
        {"CommandReplace", "Replaces the selected step by the sliders' positions and the step duration"},
        {"CommandClear", "Empties the sequence being edited"},
        {"CommandClearAll", "Empties all 16 sequences"},
        {"CommandInterpolate",
         "Fills the gap between the selected step and its neighbour with intermediate steps"},
        {"CommandDwn", "Selects the previous step and shows it on the sliders"},
        {"CommandUp", "Selects the next step and shows it on the sliders"},
        {"ListSequence",
         "The steps of the sequence: the angles of Ch0 to Ch11 and the duration. Double-click shows a step "
         "on "
         "the sliders; drag a step to move it"},
        {"CWButtonEmuPC", "Plays the sequence on the PC, a step at a time, and stops at breakpoints"},
        {"CommandContinue", "Plays on from the step where the PC emulator stopped"},
        {"CommandRepeat", "Plays again from the breakpoint before the current step, or from the first step"},
        {"CommandBrk", "Sets or clears the breakpoint of the selected step"},
        {"CommandResBrk", "Clears every breakpoint of the sequence"},
        {"CommandFlash", "Erases the board's flash and programs all 16 sequences into it"},
        {"CommandRead", "Reads the sequences back from the board's flash; they replace the ones here"},
        {"CommandErase", "Erases the sequences in the board's flash"},
        {"Command1", "Stops the erase, programming or read-back under way"},
        {"ProgressBarFlash", "How much of the sequences has gone to the board or come back"},
        {"CWButtonRealEmu", "The board plays the sequence being edited by itself"},
        {"LabelSeqEmu", "The sequence the board plays"},
        {"Echo", "What the board sent last, or a line error; a click empties it and the receive buffer"},
        {"CommandInBuff", "Shows how many bytes wait in the receive buffer"},
        {"LabelByteCapt", "What the sequences take of the board's flash"},
        {"LabelByte", "Bytes all sequences take of the 24064 the board has"},
        {"CommandOffset", "Where the sequence being edited starts in the board's flash"},
        {"LabelOffset", "Where the sequence being edited starts in the board's flash"},
        {"ChartSequence", "The sequence the chart shows: the one being edited"},
        {"ChartSteps", "How many steps the sequence has"},
        {"ChartLength", "How long the sequence plays"},
        {"ChartBoard", "The sequence the board plays, while \"Real Emu\" is on"},
        {"SaveImage", "Writes the chart as a PNG or SVG picture"},
        {"ChartScroll", "Moves through the sequence in time while the chart is zoomed in"},
        {"Legend", "Shows or hides this channel's line"},
        {"Servos", "Where each servo of the board stands: its position and angle"},
        {"PcControl", "Whether the board follows the PC's positions"},
        {"Player", "The sequence and the step the board plays by itself"},
        {"FlashUsed", "How much of the board's flash the sequences take"},
        {"Steps", "How many steps this sequence has in the board's flash"},
        {"NoAck", "The board acknowledges nothing: erasing and programming wait until \"Abort\""},
        {"WrongAck", "The board answers with a wrong acknowledgement"},
        {"Unplugged", "The board's cable is pulled: nothing arrives and nothing comes back"},
        {"Frames", "The frames the board received, the newest on top"},
    };
    return tips;
}

// Both windows have a "Label1".
const QHash<QString, QString>& dialogInterpTips() {
    // The two options are listed with their index because their texts differ; giveToolTips()
    // prefers such a full name to the one without index.
    static const QHash<QString, QString> tips{
        {"OKButton", "Fills the chosen gap with the steps"},
        {"CancelButton", "Closes the dialog and changes nothing"},
        {"OptionINterp_0", "The gap between the previous step and the selected one"},
        {"OptionINterp_1", "The gap between the selected step and the next one"},
        {"CWNumEditInterp", "How many parts the gap is cut into, 1 to 100"},
        {"ComboEasing", "How the new steps' positions run: evenly, or starting or ending slowly"},
        {"LabelEasing", "How the new steps' positions run: evenly, or starting or ending slowly"},
        {"Label1", "How many parts the gap is cut into, 1 to 100"},
    };
    return tips;
}

// By the item's caption.
const QHash<QString, QString>& menuTips() {
    // The caption must match to the letter; the ellipsis is the single character U+2026, so three
    // dots would not be found.
    static const QHash<QString, QString> tips{
        {"Save Buffer", "Saves all 16 sequences to a sequence file"},
        {"Load Buffer", "Loads all 16 sequences from a sequence file, in place of the ones here"},
        {"Recent Files", "The files loaded or saved last"},
        {"Quit", "Ends the program"},
        {"Flash Progr", "Shows or hides the panel that programs, reads and erases the board's flash"},
        {"Real Emulator", "Shows or hides the panel that lets the board play a sequence"},
        {"Advanced Debug Informations", "Shows or hides what the board sends and how the flash is filled"},
        {"Reset", "Resets the board and switches PC control and both emulators off"},
        {"Verify After Programming",
         "After programming, reads the flash back and says whether the board holds exactly the sequences "
         "sent"},
        {"Simulated Board", "Shows the window of the simulated board"},
        {"Robot Profile\u2026", "The robot's channel names, travel limits and home pose"},
        {"Sequence Chart", "Shows the sequence being edited as motion over time"},
        {"PC Emu Loop", "\"PC Emu\" goes round from the last step to the first; off, it stops on the last"},
        {"Record",
         "While PC control is on, each pause of the sliders becomes a step; off, they go after the selected "
         "step"},
        {"PC Emu From Selected Step", "\"PC Emu\" shows the selected step at once and plays on from it"},
        {"Undo", "Takes back the last change of the sequences"},
        {"Redo", "Makes again the change Undo took back"},
        {"Cut", "Moves the selected steps to the clipboard"},
        {"Copy", "Copies the selected steps to the clipboard"},
        {"Paste", "Inserts the steps on the clipboard after the selected step"},
        {"Duplicate", "Inserts a copy of the selected steps after the last of them"},
        {"Delete", "Removes the selected steps"},
        {"Copy Sequence", "Copies the whole sequence being edited to the clipboard"},
        {"Paste Sequence", "Puts the sequence on the clipboard in place of the one being edited"},
        {"Keyboard Shortcuts", "Lists the keys of every command"},
        {"Manual", "How to use Tolvane"},
        {"About Tolvane", "The version, the licence and the Qt it runs on"},
    };
    return tips;
}

// Keys that act without a menu to show them. The main window's are Ctrl+Shift
// and a letter, which no text box takes for itself.
const QHash<QString, QString>& widgetKeys() {
    // Looked up by the full object name, index included. A control with several keys lists them
    // with commas between, where giveToolTips() splits them.
    static const QHash<QString, QString> keys{
        {"OKButton", "Enter"},
        {"CancelButton", "Esc"},
        {"CommandAdd", "Ctrl+Shift+A"},
        {"CommandRem", "Ctrl+Shift+R"},
        {"CommandReplace", "Ctrl+Shift+E"},
        {"CommandInterpolate", "Ctrl+Shift+I"},
        {"CWButtonEmuPC", "Ctrl+Shift+P"},
        {"ListSequence", "Enter"},
    };
    return keys;
}

QString withKeys(const QString& tip, const QStringList& keys) {
    // One arg() call fills both places, so a % in the tip is left alone. "Removes the selected
    // step" with Ctrl+Shift+R gives "Removes the selected step (Ctrl+Shift+R)".
    return keys.isEmpty() ? tip : QStringLiteral("%1 (%2)").arg(tip, keys.join(QStringLiteral(", ")));
}

void giveMenuTips(QMenu* menu) {
    // A QMenu shows no tooltips of its items until told to, and each submenu has to be told for
    // itself.
    menu->setToolTipsVisible(true);
    for (QAction* a : menu->actions()) {
        // Done before the lookup, so that the items of a submenu are reached even when its own
        // caption has no tip.
        if (a->menu()) giveMenuTips(a->menu());
        // "&Quit" becomes "Quit", the form the table uses.
        const QString caption = a->text().remove('&');
        const auto tip = menuTips().constFind(caption);
        if (tip == menuTips().cend()) continue;
        QStringList keys;
        // Taken from the action itself, so the tip shows the keys it has when giveToolTips() runs,
        // spelt as the platform does.
        for (const QKeySequence& k : a->shortcuts()) keys << k.toString(QKeySequence::NativeText);
        a->setToolTip(withKeys(*tip, keys));
    }
}

// The step time's tip says what the board will play of it, whoever set the value.
class StepTimeTip : public QObject {
public:
    static constexpr const char* kName = "StepTimeTip";
    // The box is the parent and deletes this object with itself, so box_ stays valid. The first
    // refresh gives the box a tip before any ToolTip event comes.
    StepTimeTip(QDoubleSpinBox* box, const QString& tip) : QObject(box), box_(box), tip_(tip) {
        setObjectName(kName);
        box->installEventFilter(this);
        refresh();
    }
    void setTip(const QString& tip) {
        tip_ = tip;
        refresh();
    }
    // The ToolTip event comes just before the tip is shown: the text is rebuilt from the value of
    // that moment and the event passed on, so the box shows it itself. No signal of the box is
    // needed for that.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::ToolTip) refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    // The cast cuts off a fraction: 250.9 is taken as 250.
    void refresh() { box_->setToolTip(stepTimeToolTip(tip_, static_cast<int>(box_->value()))); }
    QDoubleSpinBox* box_;
    QString tip_;
};

// One follower per box: a second call changes the tip of the first instead of stacking another
// event filter. The cast rests on the name alone, so no other child of the box may carry it.
void followStepTime(QDoubleSpinBox* box, const QString& tip) {
    // Not a Q_OBJECT, so found by its name.
    if (auto* follows = box->findChild<QObject*>(StepTimeTip::kName, Qt::FindDirectChildrenOnly))
        static_cast<StepTimeTip*>(follows)->setTip(tip);
    else
        new StepTimeTip(box, tip);
}

// "Text1_12" as "Text1" and 12; a name that does not end in "_" and digits has no index. Plain
// string work: a regular expression here would load its engine on every start.
std::optional<std::pair<QString, int>> indexedName(const QString& name) {
    // The last underscore counts: "A_1_2" gives "A_1" and 2.
    const qsizetype cut = name.lastIndexOf(u'_');
    if (cut < 0 || cut + 1 == name.size()) return std::nullopt;
    // Compared with 0 to 9 directly, since QChar::isDigit() takes the digits of other scripts too.
    for (qsizetype i = cut + 1; i < name.size(); ++i)
        if (name[i] < u'0' || name[i] > u'9') return std::nullopt;
    // toInt() returns 0 for a number too large for int.
    return std::pair{name.left(cut), name.mid(cut + 1).toInt()};
}

}  // namespace

QString keysOf(const QString& name) { return widgetKeys().value(name); }

QString stepTimeToolTip(const QString& tip, int milliseconds) {
    // A time that storedDuration() returns unchanged keeps the plain tip; any other gets a second
    // line with both values.
    const int played = storedDuration(milliseconds);
    if (played == milliseconds) return tip;
    // The arg() calls run one after the other, so tip must hold no place marker such as %2: the
    // next call would fill it.
    return QStringLiteral("%1\nThe board plays %2 ms as %3 ms: it keeps whole %4 ms.")
        .arg(tip)
        .arg(milliseconds)
        .arg(played)
        .arg(kDurationUnitMs);
}

QString sliderToolTip(int channel, int position, const ChannelProfile& profile) {
    const std::string sep = QLocale::system().decimalPoint().toStdString();
    // The name brings its own leading space, so a channel without one reads "Ch4:" and a named one
    // "Ch4 jaw:". The offset is counted from kMiddlePosition: if that is 128, position 200 has
    // offset 72 and position 100 has -28.
    QString tip = QStringLiteral("Ch%1%2: position %3, offset %4, angle %5")
                      .arg(channel)
                      .arg(profile.name.empty() ? QString() : " " + QString::fromStdString(profile.name))
                      .arg(position)
                      .arg(position - kMiddlePosition)
                      .arg(QString::fromStdString(angleText(position, sep) + std::string(kDegreeSuffix)));
    // Limits that span the whole range say nothing and are left out; one narrowed end is enough to
    // show both.
    if (profile.min != 0 || profile.max != kMaxPosition)
        tip += QStringLiteral("; limits %1 to %2").arg(profile.min).arg(profile.max);
    if (profile.reversed) tip += QStringLiteral("; reversed");
    return tip;
}

void giveToolTips(QWidget* window) {
    const QHash<QString, QString>& widgetTips =
        window->objectName() == QLatin1String("DialogInterp") ? dialogInterpTips() : mainWindowTips();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren() goes down the whole tree but leaves out the window itself.
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // The name to look up, changed below while the widget keeps its own. Text1_5 becomes
        // Offset, Text1_17 becomes Angle, a name such as Legend_3 becomes Legend, and
        // OptionINterp_1 stays because the dialog's table lists it in full.
        QString name = w->objectName();
        if (name.isEmpty()) continue;
        // Text1_0 to Text1_11 are offset boxes, Text1_12 to Text1_23 angle boxes.
        if (const auto m = indexedName(name); m && m->first == QLatin1String("Text1"))
            name = m->second < kChannels ? QStringLiteral("Offset") : QStringLiteral("Angle");
        else if (m && !widgetTips.contains(name))
            name = m->first;
        const auto tip = widgetTips.constFind(name);
        // A control without an entry keeps the tooltip it has.
        if (tip == widgetTips.cend()) continue;
        // Keys go by the object name, not the shortened one. An empty entry must split into no
        // keys: one empty key would make withKeys() add " ()".
        const QString text =
            withKeys(*tip, widgetKeys().value(w->objectName()).split(',', Qt::SkipEmptyParts));
        // The port box takes the text as its description. Among the spin boxes only the step time
        // follows its value; another one gets a fixed tip.
        if (auto* combo = dynamic_cast<PortComboBox*>(w))
            combo->setDescription(text);
        else if (auto* time = qobject_cast<QDoubleSpinBox*>(w);
                 time && name == QLatin1String("CWNumEditTimeStep"))
            followStepTime(time, text);
        else
            w->setToolTip(text);
    }
    // Menus are reached through the window's own menu bars; the entries of the bar itself get no
    // tip, only the items below them.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
        for (QAction* a : bar->actions())
            if (a->menu()) giveMenuTips(a->menu());
}

}  // namespace tolvane::gui
