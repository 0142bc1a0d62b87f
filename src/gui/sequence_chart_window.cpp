/*
 * Builds the controls around the plot and keeps them in step with the SequenceChart model. User
 * input goes from a control to the model; the model reports back through its onChange hook, and
 * chartChanged passes the change to the plot and then refreshes the controls it concerns. Those
 * refreshes set controls with their signals blocked, so that the model's state does not come back
 * to it as a command. Visibility and caption run through chart_.window, applied to either the
 * window itself or its dock, whichever shell() returns. The model must outlive the window, whose
 * destructor still reaches into it.
 */
#include "gui/sequence_chart_window.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "chart/chart_texts.h"
#include "editor/editor_controls.h"
#include "files/file_access.h"
#include "gui/bindings.h"
#include "gui/chart_renderer.h"
#include "gui/sequence_chart_widget.h"

namespace tolvane::gui {

// Every control is built before the hooks are set and before the first refresh, as the refresh
// methods use the labels, legend boxes and scroll bar without checking them for null.
SequenceChartWindow::SequenceChartWindow(SequenceChart& chart, QWidget* parent)
    : QMainWindow(parent, Qt::Window), chart_(chart) {
    setObjectName(QStringLiteral("SequenceChartWindow"));
    auto* client = new QWidget(this);
    setCentralWidget(client);
    plot_ = new SequenceChartWidget(chart_, client);
    plot_->setObjectName(QStringLiteral("SequenceChart"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(buildHeader(client));
    layout->addWidget(plot_, 1);
    scroll_ = new QScrollBar(Qt::Horizontal, client);
    scroll_->setObjectName(QStringLiteral("ChartScroll"));
    scroll_->setAccessibleName(QString::fromUtf8(kTimeScrollName));
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int ms) {
        // The bar counts whole milliseconds. A value the view already starts at is not sent again.
        if (chart_.view().startMs != ms) chart_.scrollTo(ms);
    });
    layout->addWidget(scroll_);
    layout->addWidget(buildLegend(client));
    buildToolBar();
    resize(1016, 500);

    // With a zero interval the timer fires when control is back in the event loop. Starting it
    // again while it is pending only restarts it, so a burst of changes ends in one refresh of the
    // texts.
    textsLater_.setSingleShot(true);
    textsLater_.setInterval(0);
    connect(&textsLater_, &QTimer::timeout, this, [this] { refreshTexts(); });

    // These hooks capture this, so each one set here has to be cleared in the destructor.
    chart_.onChange = [this](SequenceChart::Change c) { chartChanged(c); };
    chart_.onOpen = [this] {
        shell()->raise();
        shell()->activateWindow();
    };
    chart_.writeImage = [this](const std::string& path, ImageFormat format) {
        return writeImage(path, format);
    };
    // Applies the model's caption and visibility to the widget. While closing_ is set the widget
    // is already on its way out, and a setVisible from here would run inside that same close.
    // Comparing with shown() first leaves a shell alone that is already in the wanted state.
    chart_.window.setViewUpdate([this] {
        setWindowTitle(qs(chart_.window.caption()));
        shell()->setWindowTitle(qs(chart_.window.caption()));
        // Docked it is no window: its title would not name it.
        if (dock_) setAccessibleName(qs(chart_.window.caption()));
        if (!closing_ && chart_.window.visible() != shown()) shell()->setVisible(chart_.window.visible());
    });
    setWindowTitle(qs(chart_.window.caption()));
    refreshTexts();
    refreshLegend();
    refreshScroll();
}

void SequenceChartWindow::buildToolBar() {
    toolBar_ = addToolBar(QString::fromUtf8(kChartTitle));
    toolBar_->setObjectName(QStringLiteral("ChartToolBar"));
    toolBar_->setMovable(false);
    // Its keys work wherever the focus is in the chart, docked or not, and nowhere else.
    auto add = [this](const char* caption, const char* name, QList<QKeySequence> keys, auto run) {
        auto* action = toolBar_->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (!keys.isEmpty())
            action->setToolTip(QStringLiteral("%1 (%2)").arg(
                action->text(), keys.front().toString(QKeySequence::NativeText)));
        connect(action, &QAction::triggered, this, run);
        // The action belongs to the window as well as to the tool bar: a
        // WidgetWithChildrenShortcut works only below the widgets that hold the action, so with
        // the tool bar alone the keys would be dead while the plot has the focus.
        addAction(action);
        return action;
    };
    // Ctrl+= stands in for Ctrl++ on keyboards where plus needs Shift. The tooltip names only the
    // first key of the list.
    add(kZoomInCaption, "ZoomIn",
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        [this] { chart_.zoomIn(); });
    add(kZoomOutCaption, "ZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { chart_.zoomOut(); });
    add(kFitCaption, "Fit", {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { chart_.fit(); });
    toolBar_->addSeparator();
    lanes_ = add(kLanesCaption, "Lanes", {}, [this](bool on) { chart_.setLanes(on); });
    lanes_->setCheckable(true);

    toolBar_->addSeparator();
    play_ = add(kPlayCaption, "Play", {}, [this] { chart_.togglePlay(); });
    play_->setCheckable(true);
    // Play has an empty key list, so add() gave it no key in its tooltip and bound none; the tip
    // is written by hand here.
    play_->setToolTip(QStringLiteral("%1 (%2)").arg(play_->text(), QKeySequence(Qt::Key_Space).toString()));
    speed_ = new QComboBox(toolBar_);
    speed_->setObjectName(QStringLiteral("PlaySpeed"));
    speed_->setAccessibleName(QString::fromUtf8(kSpeedName));
    speed_->setToolTip(QString::fromUtf8(kSpeedName));
    // The number is kept as the item's data, so the handler and refreshPlayOptions never have to
    // parse the displayed text.
    for (double speed : kPlaySpeeds) speed_->addItem(qs(speedText(speed)), speed);
    // activated comes only from a choice by the user, not from setCurrentIndex.
    connect(speed_, &QComboBox::activated, this, [this](int index) {
        // Takes a copy, changes one field and hands the whole set back, so the other options keep
        // their values. The loop and from-selected actions do the same.
        auto options = chart_.playOptions();
        options.speed = speed_->itemData(index).toDouble();
        chart_.setPlayOptions(options);
    });
    toolBar_->addWidget(speed_);
    loop_ = add(kLoopCaption, "PlayLoop", {}, [this](bool on) {
        auto options = chart_.playOptions();
        options.loop = on;
        chart_.setPlayOptions(options);
    });
    loop_->setCheckable(true);
    fromSelected_ = add(kFromSelectedCaption, "PlayFromSelected", {}, [this](bool on) {
        auto options = chart_.playOptions();
        options.fromSelected = on;
        chart_.setPlayOptions(options);
    });
    fromSelected_->setCheckable(true);

    toolBar_->addSeparator();
    record_ = add(kRecordCaption, "Record", {}, [this] { chart_.toggleRecord(); });
    record_->setCheckable(true);
    pause_ = new QSpinBox(toolBar_);
    pause_->setObjectName(QStringLiteral("RecordPause"));
    pause_->setAccessibleName(QString::fromUtf8(kRecordPauseName));
    pause_->setToolTip(QString::fromUtf8(kRecordPauseName));
    pause_->setRange(kDurationUnitMs, 5000);
    pause_->setSingleStep(50);
    pause_->setSuffix(QStringLiteral(" ms"));
    // Set after the range, which clamps it, and before the connect below, so that the starting
    // value is not written back as a new setting. Without a recordPauseMs hook the box starts at
    // 300.
    pause_->setValue(chart_.commands.recordPauseMs ? static_cast<int>(chart_.commands.recordPauseMs()) : 300);
    connect(pause_, &QSpinBox::valueChanged, this, [this](int ms) {
        if (chart_.commands.setRecordPauseMs) chart_.commands.setRecordPauseMs(ms);
    });
    toolBar_->addWidget(pause_);
    refreshPlayOptions();
}

// Reads the model only. A click has already flipped a checkable action by itself; this puts the
// mark back to what the model really does, for instance when playing did not start.
void SequenceChartWindow::refreshPlayOptions() {
    const auto& options = chart_.playOptions();
    QSignalBlocker blockLoop(loop_);
    QSignalBlocker blockFrom(fromSelected_);
    QSignalBlocker blockSpeed(speed_);
    loop_->setChecked(options.loop);
    QSignalBlocker blockRecord(record_);
    record_->setChecked(chart_.recording());
    QSignalBlocker blockPlay(play_);
    play_->setChecked(chart_.emulatorOn());
    fromSelected_->setChecked(options.fromSelected);
    // Picks the entry closest to the model's speed, which need not be in the list. With entries 1
    // and 2, a speed of 1.4 gives 1 (0.4 away against 0.6); at 1.5 the two tie, and the strict
    // comparison keeps the earlier entry.
    int nearest = 0;
    for (int i = 0; i < speed_->count(); ++i)
        if (std::abs(speed_->itemData(i).toDouble() - options.speed) <
            std::abs(speed_->itemData(nearest).toDouble() - options.speed))
            nearest = i;
    speed_->setCurrentIndex(nearest);
}

// Maps the view to the bar in milliseconds. With a total of 8000 and a visible span of 2000, the
// range is 0 to 6000, the page 2000 and the single step 250.
void SequenceChartWindow::refreshScroll() {
    const ChartView v = chart_.view();
    const std::int64_t total = chart_.timeline().totalMs();
    const double span = v.spanMs(total);
    // Setting the range can clamp the old value and setValue rounds the start; unblocked, either
    // would scroll the chart to a position nobody chose.
    QSignalBlocker block(scroll_);
    scroll_->setRange(0, static_cast<int>(std::lround(static_cast<double>(total) - span)));
    scroll_->setPageStep(std::max(1, static_cast<int>(std::lround(span))));
    // A very short span would round to a step of 0: 3 ms / 8 is 0.375. The lower bound of 1 keeps
    // the arrows working.
    scroll_->setSingleStep(std::max(1, static_cast<int>(std::lround(span / 8))));
    // Comes after setRange, as a value outside the old range would be cut to it.
    scroll_->setValue(static_cast<int>(std::lround(v.startMs)));
    scroll_->setEnabled(v.zoom > 1);
}

SequenceChartWindow::~SequenceChartWindow() {
    // Cleared first thing, as the model lives on and would otherwise call into a destroyed window.
    chart_.window.setViewUpdate(nullptr);
    chart_.onChange = nullptr;
    chart_.onOpen = nullptr;
    chart_.writeImage = nullptr;
}

QWidget* SequenceChartWindow::buildHeader(QWidget* client) {
    auto* header = new QWidget(client);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    sequence_ = new QLabel(header);
    sequence_->setObjectName(QStringLiteral("ChartSequence"));
    steps_ = new QLabel(header);
    steps_->setObjectName(QStringLiteral("ChartSteps"));
    length_ = new QLabel(header);
    length_->setObjectName(QStringLiteral("ChartLength"));
    board_ = new QLabel(header);
    board_->setObjectName(QStringLiteral("ChartBoard"));
    // Empty while the board plays nothing, and still a named place to a screen reader.
    board_->setAccessibleName(QStringLiteral("Board player"));
    board_->setStyleSheet(QStringLiteral("color: #2a7a40; font-weight: bold;"));
    save_ = new QPushButton(QString::fromUtf8(kSaveImageCaption), header);
    save_->setObjectName(QStringLiteral("SaveImage"));
    connect(save_, &QPushButton::clicked, this, [this] { chart_.saveImage(); });
    for (QWidget* w : {static_cast<QWidget*>(sequence_), static_cast<QWidget*>(steps_),
                       static_cast<QWidget*>(length_), static_cast<QWidget*>(board_)})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(save_);
    return header;
}

QWidget* SequenceChartWindow::buildLegend(QWidget* client) {
    auto* legend = new QWidget(client);
    legend->setObjectName(QStringLiteral("Legend"));
    // A column for each colour, the solid lines above the dashed ones.
    auto* grid = new QGridLayout(legend);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);
    constexpr int kColours = kChannels / 2;
    const qreal ratio = devicePixelRatioF();
    for (int c = 0; c < kChannels; ++c) {
        auto* item = new QCheckBox(qs(channelName(c)), legend);
        item->setObjectName(QStringLiteral("Legend_%1").arg(c));
        // Sized in device pixels and then given the ratio, so the line stays sharp: at a ratio of
        // 2 the pixmap is 52 by 24 but is still drawn on as 26 by 12.
        QPixmap sample(QSize(26, 12) * ratio);
        sample.setDevicePixelRatio(ratio);
        sample.fill(Qt::transparent);
        {
            // The painter has its own scope because it must end before the pixmap is copied into
            // the icon.
            QPainter p(&sample);
            p.setPen(ChartRenderer::channelPen(c));
            p.drawLine(0, 6, 26, 6);
        }
        item->setIcon(QIcon(sample));
        item->setIconSize(QSize(26, 12));
        connect(item, &QCheckBox::toggled, this, [this, c](bool shown) { chart_.setChannelShown(c, shown); });
        legend_[c] = item;
        // The first half of the channels fills row 0 and the second half row 1. With eight
        // channels, channel 5 lands in row 1, column 1, under channel 1.
        grid->addWidget(item, c / kColours, c % kColours);
    }
    // An empty column past the last colour takes the spare width, so the items stay together at
    // the left.
    grid->setColumnStretch(kColours, 1);
    return legend;
}

void SequenceChartWindow::chartChanged(SequenceChart::Change change) {
    plot_->chartChanged(change);
    switch (change) {
        case SequenceChart::Change::Steps:
        case SequenceChart::Change::Board:
            // Nothing is read while the window is hidden; showEvent refreshes the texts then. The
            // scroll bar needs no call here, as refreshTexts also updates it.
            if (isVisible()) textsLater_.start();
            break;
        case SequenceChart::Change::View:
            refreshScroll();
            break;
        case SequenceChart::Change::Legend:
            refreshLegend();
            break;
        case SequenceChart::Change::Playback:
            refreshPlayOptions();
            break;
        // These two concern the plot alone, which has been told above.
        case SequenceChart::Change::Selection:
        case SequenceChart::Change::Scrub:
            break;
    }
}

void SequenceChartWindow::refreshTexts() {
    const ChartTimeline& t = chart_.timeline();
    const std::string sep = chart_.decimalSeparator();
    sequence_->setText(qs(kSequenceCaption + std::to_string(chart_.sequence())));
    steps_->setText(qs(stepCountCaption(t.count())));
    // The bar's range depends on the total length, which changes with the steps.
    refreshScroll();
    length_->setText(qs(lengthCaption(t.totalMs(), sep)));
    const auto board = chart_.boardSequence();
    board_->setVisible(board.has_value());
    board_->setText(board ? qs(boardCaption(*board)) : QString());
}

void SequenceChartWindow::refreshLegend() {
    for (int c = 0; c < kChannels; ++c) {
        // The boxes report through toggled, which setChecked emits too; unblocked, each refresh
        // would call setChannelShown on the model.
        QSignalBlocker block(legend_[c]);
        legend_[c]->setChecked(chart_.channelShown(c));
        legend_[c]->setText(qs(channelName(c, chart_.channelNames()[c])));
    }
    if (lanes_) {
        QSignalBlocker block(lanes_);
        lanes_->setChecked(chart_.lanes());
    }
}

// Returns false when the buffer, the drawing or the final write fails; until that write the target
// is not touched. Any format other than Svg is written as PNG.
bool SequenceChartWindow::writeImage(const std::string& path, ImageFormat format) {
    // Drawn whole first, then written as a sequence file is: never over a device, a FIFO
    // that takes nothing, a read-only file or through a broken hard link.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return false;
    const QSize size = plot_->imageSize();
    bool drawn = false;
    if (format == ImageFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // The view box equals the size, so one unit of the plot's drawing is one unit of the
        // picture.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QString::fromUtf8(kChartTitle));
        svg.setDescription(qs(kSequenceCaption + std::to_string(chart_.sequence())));
        QPainter p;
        if (p.begin(&svg)) {
            plot_->paintImage(p);
            // end() completes the SVG document in the buffer, so it has to come before the buffer
            // is closed and its result counts as the drawing's.
            drawn = p.end();
        }
    } else {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it is filled before the plot is painted on
        // it.
        image.fill(Qt::white);
        {
            QPainter p(&image);
            plot_->paintImage(p);
        }
        drawn = image.save(&buffer, "PNG");
    }
    buffer.close();
    if (!drawn) return false;
    // The view does not copy the bytes, which live until the function returns. The length is
    // passed along because PNG data contains zero bytes.
    return writeFileSafely(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           windowWriteOptions())
        .ok;
}

QWidget* SequenceChartWindow::shell() { return dock_ ? static_cast<QWidget*>(dock_) : this; }

// A dock behind another one's tab is open all the same.
bool SequenceChartWindow::shown() const { return dock_ ? !dock_->isHidden() : isVisible(); }

void SequenceChartWindow::dockIn(QDockWidget* dock) {
    // From here on shell() and shown() mean the dock, so later caption and visibility updates go
    // to it.
    dock_ = dock;
    setWindowFlags(Qt::Widget);
    // Put in the dock when it first shows, if the dock's owner has not done so: set in a hidden dock,
    // it would be laid out and styled at start.
    hide();
    // The caption was set before there was a dock, so it is copied over once by hand; the view
    // update does it afterwards.
    dock_->setWindowTitle(windowTitle());
    setAccessibleName(windowTitle());
    dock_->installEventFilter(this);
}

bool SequenceChartWindow::eventFilter(QObject* watched, QEvent* event) {
    // Runs on each show of the dock but acts only until this window is its content.
    if (watched == dock_ && event->type() == QEvent::Show && dock_->widget() != this) dock_->setWidget(this);
    // Closed by its close box, the dock only hides: the chart hears of it as of a closed window.
    if (watched == dock_ && event->type() == QEvent::Hide && dock_->isHidden() && chart_.window.visible()) {
        // isHidden() is true only if the dock itself was hidden, not when a parent went out of
        // sight, so that does not count as closing. If the model did the hiding, its visible() is
        // already false and this is skipped. The flag keeps the view update from touching the dock
        // in the middle of its hide event.
        closing_ = true;
        chart_.window.setVisible(false);
        closing_ = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void SequenceChartWindow::closeEvent(QCloseEvent* event) {
    // The window is still visible at this point while the model already says hidden; the flag
    // stops the view update from hiding it a second time. Accepting the event lets Qt do that.
    closing_ = true;
    chart_.window.setVisible(false);
    closing_ = false;
    event->accept();
}

void SequenceChartWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Tells the model even when the window was shown by other means than through it. Afterwards
    // the texts catch up with the changes chartChanged passed over while hidden.
    chart_.window.setVisible(true);
    refreshTexts();
}

}  // namespace tolvane::gui
