#include "gui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <algorithm>

#include "gui/bindings.h"
#include "gui/dialog_interp_host.h"
#include "gui/plain_shapes_style.h"
#include "gui/port_combo_box.h"
#include "gui/read_only_text_accessible.h"
#include "gui/sequence_chart_window.h"
#include "gui/step_list_widget.h"
#include "gui/toggle_button.h"
#include "gui/tool_tips.h"

namespace tolvane::gui {

namespace {

constexpr int kListWidth = 713;
constexpr int kListHeight = 251;
constexpr int kBufferEditingX = 721;
// A dock under the editor keeps at least this height.
constexpr int kSmallestDock = 120;

// The geometry is relative to the widget's parent, so positions inside a group box count from that
// box's corner. The object name is more than a label: controlsToKeepInSight finds widgets by it,
// and a renamed one silently drops out of the area other windows keep clear.
template <typename W>
W* place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Alt and the first letter opens a menu; assistive technology reads the caption without the mark.
QString withMnemonic(const std::string& caption) { return QStringLiteral("&") + qs(caption); }

// For "Text1" and 3 this gives "Text1_3".
QString indexedName(const char* name, int index) { return QStringLiteral("%1_%2").arg(name).arg(index); }

// A new widget of kind W, named and placed, bound to its model.
template <typename W, typename Model>
W* bound(QWidget* parent, Model& model, void (*bind)(W*, Model&), const char* name, int x, int y, int w,
         int h) {
    auto* widget = place(new W(parent), name, x, y, w, h);
    bind(widget, model);
    return widget;
}

QPushButton* button(QWidget* parent, CommandButton& model, const char* name, int x, int y, int w, int h) {
    return bound<QPushButton>(parent, model, &bindButton, name, x, y, w, h);
}

QPushButton* toggle(QWidget* parent, Toggle& model, const char* name, int x, int y, int w, int h) {
    auto* b = place(new ToggleButton(parent), name, x, y, w, h);
    bindToggle(b, model);
    return b;
}

QLabel* label(QWidget* parent, Label& model, const char* name, int x, int y, int w, int h) {
    return bound<QLabel>(parent, model, &bindLabel, name, x, y, w, h);
}

QGroupBox* frame(QWidget* parent, Frame& model, const char* name, int x, int y, int w, int h) {
    return bound<QGroupBox>(parent, model, &bindFrame, name, x, y, w, h);
}

}  // namespace

MainWindow::MainWindow(Form1& form, QWidget* parent) : QMainWindow(parent), form_(form) {
    installAccessibleFactories();
    setDockOptions(AnimatedDocks | AllowTabbedDocks);
    // The board beside the editor keeps the window's height; the chart goes under the editor alone.
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ClientScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // Its controls take the focus, it has no use for it itself.
    scroll_->setFocusPolicy(Qt::NoFocus);
    client_ = new QWidget;
    client_->setObjectName("client");
    client_->setMinimumSize(kClientWidth, kClientHeight);
    scroll_->setWidget(client_);
    setCentralWidget(scroll_);
    buildMenus();
    buildManualPanel(client_);
    buildRightColumn(client_);
    buildStepEditing(client_);
    client_->installEventFilter(this);
    buildKeys();
    new DialogInterpHost(form_, this);
    buildChartDock();
    bindWindow(this, form_.window);
    giveToolTips(this);
    PlainShapesStyle::applyTo(this);

    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    fitIntoScreen();
}

void MainWindow::buildChartDock() {
    chartDock_ = new QDockWidget(qs(form_.chart().window.caption()), this);
    chartDock_->setObjectName(QStringLiteral("SequenceChartDock"));
    // Holds the place until the chart is made: an empty dock would not open as the docks were left.
    chartDock_->setWidget(new QWidget(chartDock_));
    addDockWidget(Qt::BottomDockWidgetArea, chartDock_);
    chartDock_->hide();
    chartDock_->installEventFilter(this);
    // The chart is made when it first opens, from its menu item or as the docks were left: most
    // starts never show it. Made, it follows the model itself.
    form_.chart().window.setViewUpdate([this] {
        // Made, the chart replaces this function while it runs: nothing of it is used after.
        if (form_.chart().window.visible()) openChart();
    });
}

void MainWindow::openChart() {
    chartWindow();
    chartDock_->show();
}

MainWindow::~MainWindow() {
    // Made, the chart lets go of the model itself.
    if (!chart_) form_.chart().window.setViewUpdate(nullptr);
}

SequenceChartWindow* MainWindow::chartWindow() {
    if (chart_) return chart_;
    chart_ = new SequenceChartWindow(form_.chart(), this);
    QWidget* place = chartDock_->widget();
    chart_->dockIn(chartDock_);
    chartDock_->setWidget(chart_);
    delete place;
    giveToolTips(chart_);
    PlainShapesStyle::applyTo(chart_);
    return chart_;
}

QDockWidget* MainWindow::dockBoard(QWidget* board, QSize preferred, QSize smallest) {
    boardPreferred_ = preferred;
    boardSmallest_ = smallest;
    boardDock_ = new QDockWidget(board->windowTitle(), this);
    boardDock_->setObjectName(QStringLiteral("BoardDock"));
    // The board lays itself out narrow when it must; below that it scrolls.
    auto* scroll = new QScrollArea(boardDock_);
    scroll->setObjectName(QStringLiteral("BoardScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    board->setWindowFlags(Qt::Widget);
    scroll->setWidget(board);
    boardDock_->setWidget(scroll);
    addDockWidget(Qt::RightDockWidgetArea, boardDock_);
    fitIntoScreen();
    return boardDock_;
}

QSize MainWindow::naturalFrameSize() const {
    const QSize frame = frameGeometry().size() - size();
    // Room for a vertical scroll bar, so that a dock opened under the editor does not make it scroll
    // sideways.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    return QSize(kClientWidth + bar, kClientHeight + menuBar()->sizeHint().height()) + frame;
}

bool MainWindow::fitInto(const QRect& room) {
    room_ = room;
    setWindowState(windowState() & ~Qt::WindowMaximized);
    const QSize frame = frameGeometry().size() - size();
    const QSize natural = naturalFrameSize();
    QSize wanted = natural;
    bool tabbed = false;
    const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    if (boardDock_) {
        const int spare = room.width() - natural.width() - separator;
        if (spare >= boardSmallest_.width() + frame.width()) {
            addDockWidget(Qt::RightDockWidgetArea, boardDock_);
            wanted.rwidth() += separator + std::min(boardPreferred_.width(), spare);
            // Narrow, the board stacks its panels: taller than the editor, it may take the screen's height.
            if (spare < boardPreferred_.width())
                wanted.setHeight(
                    std::max(natural.height(), std::min(room.height(), boardSmallest_.height())));
        } else {
            // No room beside the editor: the board shares the place under it with the chart.
            addDockWidget(Qt::BottomDockWidgetArea, boardDock_);
            tabifyDockWidget(chartDock_, boardDock_);
            tabbed = true;
        }
    }
    const bool maximise = tabbed || wanted.width() > room.width() || wanted.height() > room.height();
    const QSize outer = maximise ? room.size() : wanted;
    QRect place(QPoint(), outer);
    place.moveCenter(room.center());
    place.moveTopLeft(QPoint(std::max(room.left(), place.left()), std::max(room.top(), place.top())));
    resize(outer - frame);
    move(place.topLeft());
    if (boardDock_ && !tabbed) {
        boardSize_ = {outer.width() - natural.width() - separator, Qt::Horizontal};
    } else if (tabbed) {
        // What stays in sight above it: the manual-control panel and the right-hand column.
        const int top = menuBar()->sizeHint().height() + client_->findChild<QWidget*>("FrameMan")->height();
        boardSize_ = {std::max(kSmallestDock, outer.height() - frame.height() - top), Qt::Vertical};
    }
    // The docks' sizes are shares of the layout's room, which it knows once shown.
    if (isVisible()) applyDockSizes();
    return maximise;
}

void MainWindow::applyDockSizes() {
    if (boardDock_ && boardSize_.second) resizeDocks({boardDock_}, {boardSize_.first}, boardSize_.second);
    boardSize_ = {};
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    applyDockSizes();
}

void MainWindow::fitIntoScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    if (fitInto(screen->availableGeometry())) setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::growStepEditing(QSize client) {
    const int wider = std::max(0, client.width() - kClientWidth);
    const int taller = std::max(0, client.height() - kClientHeight);
    list_->resize(kListWidth + wider, kListHeight + taller);
    bufferEditing_->move(kBufferEditingX + wider, bufferEditing_->y());
}

void MainWindow::makeRoomForChart() {
    if (chartDock_->isFloating() || isMaximized() || isFullScreen() ||
        dockWidgetArea(chartDock_) != Qt::BottomDockWidgetArea)
        return;
    const QRect room = room_;
    if (room.isEmpty()) return;
    const QSize frame = frameGeometry().size() - size();
    const int natural = naturalFrameSize().height();
    const int wanted = std::min(room.height(), natural + kChartHeight);
    if (frameGeometry().height() >= wanted) return;
    resize(width(), wanted - frame.height());
    // Grown downwards where the screen allows, else moved up.
    move(x(), std::max(room.top(), std::min(y(), room.bottom() + 1 - wanted)));
    resizeDocks({chartDock_}, {std::max(kSmallestDock, wanted - natural)}, Qt::Vertical);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) growStepEditing(client_->size());
    if (watched == chartDock_ && event->type() == QEvent::Show) {
        if (!chart_) {
            // Shown before the chart was made (the docks as they were left): the chart hears that
            // it is open, so that, made, it does not close the dock again, and takes the place.
            form_.chart().window.setVisible(true);
            chartWindow();
        }
        if (isVisible()) makeRoomForChart();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::buildMenus() {
    auto addMenu = [this](MenuItem& top, std::initializer_list<std::pair<MenuItem*, bool>> items) {
        QMenu* menu = menuBar()->addMenu(withMnemonic(top.caption()));
        menu->setObjectName(qs(top.caption()));
        for (auto [item, checkable] : items) {
            QAction* a = menu->addAction(QString());
            a->setCheckable(checkable);
            bindMenuItem(a, *item);
        }
    };
    addMenu(form_.File, {{&form_.SaveBuffer, false}, {&form_.LoadBuffer, false}, {&form_.Quit, false}});
    addMenu(form_.Advanced, {{&form_.FreshProg, true},
                             {&form_.Emu, true},
                             {&form_.Serial, true},
                             {&form_.Resetting, false},
                             {&form_.VerifyAfterProgramming, true},
                             {&form_.EmuLoop, true},
                             {&form_.EmuFromSelected, true},
                             {&form_.Record, true}});
    // The chart's item stays last, below the items the skin adds.
    chartItem_ = menuBar()->findChild<QMenu*>(qs(form_.Advanced.caption()))->addAction(QString());
    bindMenuItem(chartItem_, form_.SeqChart);
    for (QAction* a : menuBar()->findChildren<QAction*>()) a->setShortcutContext(Qt::ApplicationShortcut);
    buildEditMenu();
}

void MainWindow::buildEditMenu() {
    QMenu* menu = menuBar()->addMenu(withMnemonic(form_.Edit.caption()));
    menu->setObjectName(qs(form_.Edit.caption()));
    const std::initializer_list<MenuItem*> groups[] = {
        {&form_.Undo, &form_.Redo},
        {&form_.Cut, &form_.Copy, &form_.Paste, &form_.Duplicate, &form_.Delete},
        {&form_.CopySequence, &form_.PasteSequence}};
    for (const auto& group : groups) {
        if (!menu->isEmpty()) menu->addSeparator();
        for (MenuItem* item : group) {
            QAction* a = menu->addAction(QString());
            bindMenuItem(a, *item);
            // The steps are this window's: Ctrl+C in another window is that window's own.
            a->setShortcutContext(Qt::WindowShortcut);
        }
    }
}

void MainWindow::buildKeys() {
    auto add = [this](const Frame& panel, const std::string& caption, const char* name,
                      std::function<void()> run) {
        auto* a = new QAction(qs(panel.caption()) + QStringLiteral(" \u203A ") + qs(caption), this);
        a->setObjectName(QStringLiteral("%1Key").arg(QLatin1String(name)));
        a->setShortcut(QKeySequence(keysOf(QLatin1String(name))));
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, std::move(run));
        addAction(a);
    };
    for (auto [b, name] : {std::pair{&form_.CommandAdd, "CommandAdd"},
                           {&form_.CommandRem, "CommandRem"},
                           {&form_.CommandReplace, "CommandReplace"},
                           {&form_.CommandInterpolate, "CommandInterpolate"}})
        add(form_.FrameBuffEdit, b->caption(), name, [this, b = b] {
            if (form_.window.enabled()) b->click();
        });
    add(form_.FramePCEmu, form_.CWButtonEmuPC.caption(), "CWButtonEmuPC", [this] {
        if (form_.window.enabled() && form_.FramePCEmu.enabled()) form_.CWButtonEmuPC.press();
    });
}

// Each new action goes directly before chartItem_, so items appear in the order of the calls:
// adding A and then B gives A, B, chart item. The menu is found by the caption it had when it was
// built, so the Advanced caption must not have changed since. The menu owns the returned action.
QAction* MainWindow::addAdvancedItem(const QString& caption, std::function<void()> chosen) {
    auto* menu = menuBar()->findChild<QMenu*>(qs(form_.Advanced.caption()));
    auto* a = new QAction(caption, menu);
    menu->insertAction(chartItem_, a);
    a->setShortcutContext(Qt::ApplicationShortcut);
    connect(a, &QAction::triggered, this, [chosen = std::move(chosen)] { chosen(); });
    return a;
}

void MainWindow::buildManualPanel(QWidget* client) {
    QGroupBox* man = frame(client, form_.FrameMan, "FrameMan", 4, 2, 516, 411);
    // It has no caption to be known by.
    man->setAccessibleName(QStringLiteral("Manual control"));
    button(man, form_.CommandMoreSeq, "CommandMoreSeq", 10, 14, 32, 26);
    button(man, form_.CommandLessSeq, "CommandLessSeq", 46, 14, 32, 26);
    // In the window's own font: a bold one would be one more face to read and draw at start.
    label(man, form_.LabelSeq, "LabelSeq", 96, 14, 150, 26);
    label(man, form_.LabelStep, "LabelStep", 262, 14, 150, 26);
    QLabel* robot = label(man, form_.LabelRobot, "LabelRobot", 412, 14, 98, 26);
    robot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    robot->setAccessibleName(QStringLiteral("Robot profile"));

    constexpr int kColumn = 42;
    constexpr int kLeft = 6;
    // "-63.5 °" has to fit a channel's width.
    QFont angleFont = man->font();
    angleFont.setPointSizeF(angleFont.pointSizeF() * 0.8);
    for (int c = 0; c < kChannels; ++c) {
        const int x = kLeft + c * kColumn;
        // Named by the channel's number, also where its caption reads "Ch 10".
        const QString channel = QStringLiteral("Ch%1 ").arg(c);
        auto* caption = new QLabel(qs(form_.CWSlide1[c].caption()).trimmed(), man);
        caption->setObjectName(indexedName("CWSlide1Caption", c));
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(x, 46, kColumn, 18);
        // The robot's name of the channel, under the caption that keeps its text.
        QLabel* name = label(man, form_.ChannelNames[c], "ChannelName", x - 2, 62, kColumn + 4, 14);
        name->setObjectName(indexedName("ChannelName", c));
        name->setAccessibleName(channel + "name");
        name->setAlignment(Qt::AlignCenter);
        // The angle boxes' size: a font of its own would be one more to load at start.
        name->setFont(angleFont);

        auto* slider = new QSlider(Qt::Vertical, man);
        slider->setObjectName(indexedName("CWSlide1", c));
        slider->setGeometry(x + (kColumn - 24) / 2, 76, 24, 228);
        slider->setTickPosition(QSlider::TicksBothSides);
        slider->setTickInterval(32);
        slider->setPageStep(16);
        slider->setAccessibleName(channel + "position");
        // Drawn over its own background, so that a moving slider does not repaint the panel beneath it.
        slider->setAutoFillBackground(true);
        bindSlider(slider, form_.CWSlide1[c], [this, c](int position) {
            return sliderToolTip(c, position, form_.robotProfile().channels[c]);
        });

        auto* angle = new QLineEdit(man);
        angle->setObjectName(indexedName("Text1", kChannels + c));
        angle->setGeometry(x + 1, 310, kColumn - 2, 22);
        angle->setAlignment(Qt::AlignCenter);
        angle->setReadOnly(true);
        // Nothing to type there: Tab goes past it, a click still selects its text.
        angle->setFocusPolicy(Qt::ClickFocus);
        QPalette shaded = angle->palette();
        shaded.setColor(QPalette::Base, QColor(0xf4, 0xf4, 0xf4));
        angle->setPalette(shaded);
        angle->setFont(angleFont);
        angle->setTextMargins(0, 0, 0, 0);
        angle->setAccessibleName(channel + "angle");
        bindTextBox(angle, form_.Text1[kChannels + c]);

        auto* offset = new QLineEdit(man);
        offset->setObjectName(indexedName("Text1", c));
        offset->setGeometry(x + 1, 336, kColumn - 2, 22);
        offset->setAlignment(Qt::AlignCenter);
        offset->setTextMargins(0, 0, 0, 0);
        offset->setAccessibleName(channel + "offset");
        bindTextBox(offset, form_.Text1[c]);
    }

    button(man, form_.CommandUpdate, "CommandUpdate", 10, 372, 80, 28);
    auto* durationLabel = label(man, form_.Label1, "Label1", 250, 372, 100, 28);
    durationLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* duration = place(new QDoubleSpinBox(man), "CWNumEditTimeStep", 358, 372, 148, 28);
    duration->setAlignment(Qt::AlignRight);
    duration->setAccessibleName(QStringLiteral("Step Duration"));
    bindNumEdit(duration, form_.CWNumEditTimeStep);
}

// The column runs from x = 526 to 845, which leaves 4 pixels at the window's right edge, as the
// left panel does on its side. Widths written as kW minus something keep to that edge.
void MainWindow::buildRightColumn(QWidget* client) {
    constexpr int kX = 526;
    constexpr int kW = 319;
    label(client, form_.Label2, "Label2", kX, 6, 150, 20);
    auto* combo = place(new PortComboBox(form_.ComboPort, client), "ComboPort", kX, 26, 120, 26);
    combo->setAccessibleName(QStringLiteral("Serial Comm Port"));
    toggle(client, form_.CWButtonMainOnOff, "CWButtonMainOnOff", kX + 150, 12, kW - 150, 36);
    // Never shown: their click procedures are called by other handlers.
    button(client, form_.CommandStart, "CommandStart", 0, 0, 0, 0);
    button(client, form_.CommandStop, "CommandStop", 0, 0, 0, 0);

    QGroupBox* ser = frame(client, form_.FrameSer, "FrameSer", kX, 58, 150, 112);
    auto* echo = place(new QLineEdit(ser), "Echo", 8, 24, 134, 26);
    echo->setReadOnly(true);
    echo->setAccessibleName(QStringLiteral("Echo"));
    bindTextBox(echo, form_.Echo);
    button(ser, form_.CommandInBuff, "CommandInBuff", 8, 58, 80, 28);

    QGroupBox* info = frame(client, form_.FrameInfo, "FrameInfo", kX + 156, 58, kW - 156, 112);
    label(info, form_.LabelByteCapt, "LabelByteCapt", 8, 22, 80, 20);
    label(info, form_.LabelByte, "LabelByte", 8, 42, 140, 20);
    label(info, form_.CommandOffset, "CommandOffset", 8, 64, 140, 20);
    label(info, form_.LabelOffset, "LabelOffset", 8, 84, 140, 20);

    QGroupBox* flash = frame(client, form_.FrameFlash, "FrameFlash", kX, 174, kW, 96);
    auto* row = place(new QWidget(flash), "FlashButtons", 4, 20, kW - 8, 38);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(4, 2, 4, 2);
    rowLayout->setSpacing(4);
    // Wider captions get more room, so "Program  Seq." is not cut.
    for (auto [model, name] : {std::pair{&form_.CommandFlash, "CommandFlash"},
                               {&form_.CommandRead, "CommandRead"},
                               {&form_.CommandErase, "CommandErase"},
                               {&form_.Command1, "Command1"}}) {
        QPushButton* b = button(row, *model, name, 0, 0, 0, 30);
        // The text can be measured because button has already bound the model. The minimum keeps
        // it fully visible, and the caption's length as stretch factor shares out the width: 12
        // characters count twice as much as 6, as far as the minimum widths allow.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 12);
        rowLayout->addWidget(b, static_cast<int>(model->caption().size()));
    }
    auto* progress = place(new QProgressBar(flash), "ProgressBarFlash", 8, 62, kW - 16, 22);
    progress->setAccessibleName(QStringLiteral("Flash progress"));
    bindProgress(progress, form_.ProgressBarFlash);

    QGroupBox* real = frame(client, form_.FrameRealEmu, "FrameRealEmu", kX, 274, kW, 52);
    toggle(real, form_.CWButtonRealEmu, "CWButtonRealEmu", 8, 20, 110, 26);
    label(real, form_.LabelSeqEmu, "LabelSeqEmu", 130, 20, 170, 26);

    QGroupBox* pc = frame(client, form_.FramePCEmu, "FramePCEmu", kX, 330, kW, 83);
    toggle(pc, form_.CWButtonEmuPC, "CWButtonEmuPC", 8, 20, 90, 54);
    button(pc, form_.CommandContinue, "CommandContinue", 104, 20, 96, 26);
    button(pc, form_.CommandRepeat, "CommandRepeat", 104, 48, 96, 26);
    button(pc, form_.CommandBrk, "CommandBrk", 204, 20, kW - 212, 26);
    button(pc, form_.CommandResBrk, "CommandResBrk", 204, 48, kW - 212, 26);
}

void MainWindow::buildStepEditing(QWidget* client) {
    auto* list = new StepListWidget(form_.ListSequence, client);
    list->channelNames = [this] { return form_.chart().channelNames(); };
    place(list, "ListSequence", 4, 419, kListWidth, kListHeight);
    list->setAccessibleName(QStringLiteral("Step list"));
    list_ = list;

    QGroupBox* edit = frame(client, form_.FrameBuffEdit, "FrameBuffEdit", kBufferEditingX, 415, 124, 255);
    bufferEditing_ = edit;
    const int w = 124 - 16;
    int y = 22;
    for (auto [model, name] : {std::pair{&form_.CommandAdd, "CommandAdd"},
                               {&form_.CommandRem, "CommandRem"},
                               {&form_.CommandReplace, "CommandReplace"},
                               {&form_.CommandClear, "CommandClear"},
                               {&form_.CommandClearAll, "CommandClearAll"},
                               {&form_.CommandInterpolate, "CommandInterpolate"}}) {
        button(edit, *model, name, 8, y, w, 28);
        y += 32;
    }
    button(edit, form_.CommandDwn, "CommandDwn", 8, 218, w / 2 - 2, 28);
    button(edit, form_.CommandUp, "CommandUp", 8 + w / 2 + 2, 218, w / 2 - 2, 28);
}

// The flag must be cleared before close(), which runs closeEvent before it returns. It is not set
// back, so a later close skips the question too.
void MainWindow::closeWithoutAsking() {
    asking_ = false;
    close();
}

// An ignored event keeps the window open, and the early return keeps Form_Unload from running on a
// form still in use. With asking_ false nothing here refuses the close: the autosave is made
// first, while the form is still loaded, and then the form is unloaded.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!asking_) {
        form_.autosaveNow();
    } else if (!form_.confirmClose()) {
        event->ignore();
        return;
    }
    form_.Form_Unload();
    event->accept();
}

}  // namespace tolvane::gui
