#include "gui/sequence_chart_window.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include "chart/chart_texts.h"
#include "editor/editor_controls.h"
#include "files/file_access.h"
#include "gui/bindings.h"
#include "gui/chart_renderer.h"
#include "gui/sequence_chart_widget.h"

namespace tolvane::gui {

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
    layout->addWidget(buildLegend(client));
    resize(1016, 500);

    textsLater_.setSingleShot(true);
    textsLater_.setInterval(0);
    connect(&textsLater_, &QTimer::timeout, this, [this] { refreshTexts(); });

    chart_.onChange = [this](SequenceChart::Change c) { chartChanged(c); };
    chart_.onOpen = [this] {
        shell()->raise();
        shell()->activateWindow();
    };
    chart_.writeImage = [this](const std::string& path, ImageFormat format) {
        return writeImage(path, format);
    };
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
}

SequenceChartWindow::~SequenceChartWindow() {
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
    QFont strong = sequence_->font();
    strong.setBold(true);
    sequence_->setFont(strong);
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
        QPixmap sample(QSize(26, 12) * ratio);
        sample.setDevicePixelRatio(ratio);
        sample.fill(Qt::transparent);
        {
            QPainter p(&sample);
            p.setPen(ChartRenderer::channelPen(c));
            p.drawLine(0, 6, 26, 6);
        }
        item->setIcon(QIcon(sample));
        item->setIconSize(QSize(26, 12));
        connect(item, &QCheckBox::toggled, this, [this, c](bool shown) { chart_.setChannelShown(c, shown); });
        legend_[c] = item;
        grid->addWidget(item, c / kColours, c % kColours);
    }
    grid->setColumnStretch(kColours, 1);
    return legend;
}

void SequenceChartWindow::chartChanged(SequenceChart::Change change) {
    plot_->chartChanged(change);
    switch (change) {
        case SequenceChart::Change::Steps:
        case SequenceChart::Change::Board:
            if (isVisible()) textsLater_.start();
            break;
        case SequenceChart::Change::Legend:
            refreshLegend();
            break;
        case SequenceChart::Change::Selection:
        case SequenceChart::Change::Playback:
            break;
    }
}

void SequenceChartWindow::refreshTexts() {
    const ChartTimeline& t = chart_.timeline();
    const std::string sep = chart_.decimalSeparator();
    sequence_->setText(qs(kSequenceCaption + std::to_string(chart_.sequence())));
    steps_->setText(qs(stepCountCaption(t.count())));
    length_->setText(qs(lengthCaption(t.totalMs(), sep)));
    const auto board = chart_.boardSequence();
    board_->setVisible(board.has_value());
    board_->setText(board ? qs(boardCaption(*board)) : QString());
}

void SequenceChartWindow::refreshLegend() {
    for (int c = 0; c < kChannels; ++c) {
        QSignalBlocker block(legend_[c]);
        legend_[c]->setChecked(chart_.channelShown(c));
        legend_[c]->setText(qs(channelName(c, chart_.channelNames()[c])));
    }
}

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
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QString::fromUtf8(kChartTitle));
        svg.setDescription(qs(kSequenceCaption + std::to_string(chart_.sequence())));
        QPainter p;
        if (p.begin(&svg)) {
            plot_->paintImage(p);
            drawn = p.end();
        }
    } else {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            plot_->paintImage(p);
        }
        drawn = image.save(&buffer, "PNG");
    }
    buffer.close();
    if (!drawn) return false;
    return writeFileSafely(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           windowWriteOptions())
        .ok;
}

QWidget* SequenceChartWindow::shell() { return dock_ ? static_cast<QWidget*>(dock_) : this; }

// A dock behind another one's tab is open all the same.
bool SequenceChartWindow::shown() const { return dock_ ? !dock_->isHidden() : isVisible(); }

void SequenceChartWindow::dockIn(QDockWidget* dock) {
    dock_ = dock;
    setWindowFlags(Qt::Widget);
    // Put in the dock when it first shows: set in a hidden dock, it would be laid out and styled at start.
    hide();
    dock_->setWindowTitle(windowTitle());
    setAccessibleName(windowTitle());
    dock_->installEventFilter(this);
}

bool SequenceChartWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dock_ && event->type() == QEvent::Show && dock_->widget() != this) dock_->setWidget(this);
    // Closed by its close box, the dock only hides: the chart hears of it as of a closed window.
    if (watched == dock_ && event->type() == QEvent::Hide && dock_->isHidden() && chart_.window.visible()) {
        closing_ = true;
        chart_.window.setVisible(false);
        closing_ = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void SequenceChartWindow::closeEvent(QCloseEvent* event) {
    closing_ = true;
    chart_.window.setVisible(false);
    closing_ = false;
    event->accept();
}

void SequenceChartWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    chart_.window.setVisible(true);
    refreshTexts();
}

}  // namespace tolvane::gui
