#include "gui/board_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/board_view.h"
#include "gui/plain_shapes_style.h"
#include "gui/tool_tips.h"
#include "qt/simulated_port.h"

namespace tolvane::gui {

namespace {

constexpr int kSideWidth = 250;
// Sequence n stands in row n / 4 and column n % 4, so 5 is the second cell of the second row.
constexpr int kCellColumns = 4;

// Group boxes set close, so that the frames list keeps room at the smallest size.
QVBoxLayout* groupLayout(QGroupBox* group) {
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(3);
    return layout;
}

QCheckBox* faultBox(const QString& text, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(text);
    return box;
}

// A sequence's number, dim, and its step count in the colour of its state. Two
// plain texts drawn by the cell itself: as rich text, the sixteen cells took
// longer to lay out and draw than the rest of the window's side panels.
class StepCell : public QLabel {
public:
    using QLabel::QLabel;

    void setCount(const QString& number, const QString& count, const QColor& dim, const QColor& colour) {
        // Refreshed with every frame the board takes; the flash changes far less often.
        if (number == number_ && count == count_ && dim == dim_ && colour == colour_) return;
        number_ = number;
        count_ = count;
        dim_ = dim;
        colour_ = colour;
        // The text is what the cell says and what its size comes from; it is drawn below.
        setText(number + ' ' + count);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(&painter);
        const QFontMetrics metrics(font());
        const int space = metrics.horizontalAdvance(QChar(' '));
        const int width = metrics.horizontalAdvance(number_) + space + metrics.horizontalAdvance(count_);
        const QRect r = contentsRect();
        const int x = r.left() + (r.width() - width) / 2;
        const int y = r.top() + (r.height() + metrics.ascent() - metrics.descent()) / 2;
        painter.setPen(dim_);
        painter.drawText(x, y, number_);
        painter.setPen(colour_);
        painter.drawText(x + metrics.horizontalAdvance(number_) + space, y, count_);
    }

private:
    QString number_;
    QString count_;
    QColor dim_;
    QColor colour_;
};

// One header byte other than 0xFF is enough for the flash to count as programmed.
bool erased(const sim::Flash& flash) {
    const auto& header = flash.header();
    return std::all_of(header.begin(), header.end(), [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace

BoardWindow::BoardWindow(SimulatedPort& port, QWidget* parent) : QMainWindow(parent), port_(port) {
    setWindowTitle(QStringLiteral("Board"));
    setObjectName(QStringLiteral("BoardWindow"));
    // A window beside the program's own: it neither keeps the program running nor ends it.
    setAttribute(Qt::WA_QuitOnClose, false);

    view_ = new BoardView(port_.board(), this);
    view_->setObjectName(QStringLiteral("Servos"));

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("BoardContent"));
    setCentralWidget(content);
    side_ = new QWidget(content);
    auto* column = new QVBoxLayout(side_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildStatus());
    column->addWidget(buildFlash());
    column->addWidget(buildFaults());
    column->addWidget(buildFrames(), 1);

    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, content);
    layout_->addWidget(view_, 1);
    layout_->addWidget(side_);
    // Its smallest in both arrangements, so that the user can make it narrow.
    setNarrow(true);
    smallest_ = content->minimumSizeHint();
    setNarrow(false);
    wideSmallest_ = content->minimumSizeHint();
    content->setMinimumSize(smallest_.width(), wideSmallest_.height());

    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &BoardWindow::refresh);
    framesTimer_.setSingleShot(true);
    framesTimer_.setInterval(kFramesRefreshMs);
    connect(&framesTimer_, &QTimer::timeout, this, [this] {
        if (!framesPending_) return;
        framesPending_ = false;
        refreshFrames();
        framesTimer_.start();
    });
    connect(&port_, &SimulatedPort::boardChanged, this, &BoardWindow::boardChanged);
    // Showing it shows the board as it is then.
    resize(kPreferredSize);
    PlainShapesStyle::applyTo(this);
    giveToolTips(this);
}

// The layout's direction is the only record of the arrangement, so there is no flag to keep in
// step with it.
bool BoardWindow::narrow() const { return layout_->direction() == QBoxLayout::TopToBottom; }

void BoardWindow::setNarrow(bool narrow) {
    layout_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (narrow) {
        // setFixedWidth() sets both the minimum and the maximum, so both must be released for the
        // panels to fill the width under the servos.
        side_->setMinimumWidth(0);
        side_->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        side_->setFixedWidth(kSideWidth);
    }
}

void BoardWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Beside the servos, the panels need the width of the smallest servos and their own.
    const bool wantNarrow = centralWidget()->width() < wideSmallest_.width();
    if (wantNarrow == narrow()) return;
    setNarrow(wantNarrow);
    centralWidget()->setMinimumSize(smallest_.width(),
                                    wantNarrow ? smallest_.height() : wideSmallest_.height());
}

// The build methods make the widgets and store the pointers, while the changing texts, values and
// check marks come from refresh(). So refresh() must not run before all four build methods have.
QWidget* BoardWindow::buildStatus() {
    auto* group = new QGroupBox(QStringLiteral("Board"), this);
    auto* layout = groupLayout(group);
    control_ = new QLabel(group);
    control_->setObjectName(QStringLiteral("PcControl"));
    player_ = new QLabel(group);
    player_->setObjectName(QStringLiteral("Player"));
    layout->addWidget(control_);
    layout->addWidget(player_);
    return group;
}

QWidget* BoardWindow::buildFlash() {
    auto* group = new QGroupBox(QStringLiteral("Flash"), this);
    auto* layout = groupLayout(group);
    flashBar_ = new QProgressBar(group);
    flashBar_->setObjectName(QStringLiteral("FlashUsed"));
    flashBar_->setAccessibleName(QStringLiteral("Flash used"));
    flashBar_->setRange(0, kFlashBytes);
    flashBar_->setAlignment(Qt::AlignCenter);
    layout->addWidget(flashBar_);
    layout->addWidget(new QLabel(QStringLiteral("Steps per sequence:"), group));
    auto* cells = new QGridLayout;
    cells->setHorizontalSpacing(4);
    cells->setVerticalSpacing(2);
    for (int seq = 0; seq < kSequences; ++seq) {
        auto* cell = new StepCell(group);
        cell->setTextFormat(Qt::PlainText);
        cell->setObjectName(QStringLiteral("Steps_%1").arg(seq));
        cell->setFrameShape(QFrame::StyledPanel);
        cell->setAlignment(Qt::AlignCenter);
        cells->addWidget(cell, seq / kCellColumns, seq % kCellColumns);
        stepCells_[seq] = cell;
    }
    layout->addLayout(cells);
    return group;
}

QWidget* BoardWindow::buildFaults() {
    auto* group = new QGroupBox(QStringLiteral("Faults"), this);
    auto* layout = groupLayout(group);
    noAck_ = faultBox(QStringLiteral("No acknowledgement"), "NoAck", group);
    wrongAck_ = faultBox(QStringLiteral("Wrong acknowledgement"), "WrongAck", group);
    unplugged_ = faultBox(QStringLiteral("Unplugged"), "Unplugged", group);
    for (QCheckBox* box : {noAck_, wrongAck_, unplugged_}) layout->addWidget(box);
    // toggled, not clicked: the accessibility bus's Toggle action switches a box without a click.
    connect(noAck_, &QCheckBox::toggled, this, [this](bool on) { port_.board().settings().neverAck = on; });
    connect(wrongAck_, &QCheckBox::toggled, this, [this](bool on) {
        auto& wrong = port_.board().settings().wrongAck;
        if (on)
            wrong = 0;
        else
            wrong.reset();
    });
    connect(unplugged_, &QCheckBox::toggled, this, [this](bool on) {
        if (on == port_.unplugged()) return;
        port_.setUnplugged(on);
        refresh();
    });
    return group;
}

QWidget* BoardWindow::buildFrames() {
    auto* group = new QGroupBox(QStringLiteral("Frames"), this);
    auto* layout = groupLayout(group);
    frames_ = new QListWidget(group);
    frames_->setObjectName(QStringLiteral("Frames"));
    frames_->setAccessibleName(QStringLiteral("Frames"));
    frames_->setUniformItemSizes(true);
    // Room for about five lines plus the frame; spare height in the column goes to this list, the
    // one panel added with a stretch.
    frames_->setMinimumHeight(5 * frames_->fontMetrics().height() + 2 * frames_->frameWidth());
    layout->addWidget(frames_);
    return group;
}

// A running timer is left to finish, not restarted. Restarting it would put off the refresh for as
// long as changes kept coming less than 30 ms apart.
void BoardWindow::boardChanged() {
    // Hidden, nothing is drawn; showing the window again catches up.
    if (isVisible() && !refreshTimer_.isActive()) refreshTimer_.start();
}

void BoardWindow::showEvent(QShowEvent* event) {
    refresh();
    QMainWindow::showEvent(event);
}

void BoardWindow::hideEvent(QHideEvent* event) {
    refreshTimer_.stop();
    framesTimer_.stop();
    QMainWindow::hideEvent(event);
}

void BoardWindow::refresh() {
    const sim::Board& board = port_.board();
    view_->refresh();
    control_->setText(board.pcControl() ? QStringLiteral("PC control: on")
                                        : QStringLiteral("PC control: off"));
    const sim::Board::Player& player = board.player();
    player_->setText(
        player.playing ? QStringLiteral("Playing sequence %1, step %2").arg(player.sequence).arg(player.step)
                       : QStringLiteral("Not playing"));
    refreshFlash();

    const sim::BoardSettings& settings = board.settings();
    {
        // Showing the board's faults sets none of them.
        const QSignalBlocker a(noAck_), b(wrongAck_), c(unplugged_);
        noAck_->setChecked(settings.neverAck);
        wrongAck_->setChecked(settings.wrongAck.has_value());
        unplugged_->setChecked(port_.unplugged());
    }
    // A board that vanished by itself does not come back.
    unplugged_->setEnabled(!board.vanished());
    if (framesTimer_.isActive()) {
        framesPending_ = true;
    } else {
        refreshFrames();
        framesTimer_.start();
    }
}

void BoardWindow::refreshFlash() {
    const sim::Flash& flash = port_.board().flash();
    const bool blank = erased(flash);
    // Programming that broke off leaves a table for more than the image holds.
    const bool partial = !blank && flash.writtenBytes() < flash.storedBytes();
    flashBar_->setValue(blank ? 0 : flash.writtenBytes());
    flashBar_->setFormat(
        blank ? QStringLiteral("Erased")
        : partial
            ? QStringLiteral("%1 of %2 bytes written").arg(flash.writtenBytes()).arg(flash.storedBytes())
            : QStringLiteral("%1 of %2 bytes").arg(flash.storedBytes()).arg(kFlashBytes));
    const QColor dim = palette().color(QPalette::Disabled, QPalette::WindowText);
    for (int seq = 0; seq < kSequences; ++seq) {
        const int steps = flash.stepCount(seq);
        // Dim where there is nothing to play, red where the table points past what is stored.
        const QColor colour = blank || steps == 0   ? dim
                              : flash.playable(seq) ? palette().color(QPalette::WindowText)
                                                    : QColor(0xc0, 0x39, 0x2b);
        // Read with its count.
        const QString name =
            blank
                ? QStringLiteral("Sequence %1: erased").arg(seq)
                : QStringLiteral("Sequence %1: %2 %3%4")
                      .arg(seq)
                      .arg(steps)
                      .arg(steps == 1 ? QStringLiteral("step") : QStringLiteral("steps"))
                      .arg(flash.playable(seq) || steps == 0 ? QString() : QStringLiteral(", not playable"));
        if (stepCells_[seq]->accessibleName() != name) stepCells_[seq]->setAccessibleName(name);
        static_cast<StepCell*>(stepCells_[seq])
            ->setCount(QStringLiteral("%1:").arg(seq),
                       blank ? QStringLiteral("\u2013") : QString::number(steps), dim, colour);
    }
}

void BoardWindow::refreshFrames() {
    const std::deque<std::string>& log = port_.board().log();
    const std::uint64_t fresh =
        std::min<std::uint64_t>(port_.framesLogged() - framesShown_, static_cast<std::uint64_t>(log.size()));
    framesShown_ = port_.framesLogged();
    if (fresh == 0) return;
    // Newest first: each line goes on top of the ones before it, all of them in one insertion.
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(fresh));
    for (std::size_t i = log.size(); i-- > log.size() - fresh;)
        lines.push_back(QString::fromStdString(log[i]));
    frames_->insertItems(0, lines);
    while (frames_->count() > static_cast<int>(sim::Board::kLogLines))
        delete frames_->takeItem(frames_->count() - 1);
}

void BoardWindow::setRobotProfile(const RobotProfile& profile) { view_->setRobotProfile(profile); }

}  // namespace tolvane::gui
