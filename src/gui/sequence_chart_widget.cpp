#include "gui/sequence_chart_widget.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <cmath>

#include "chart/chart_texts.h"
#include "gui/bindings.h"

namespace tolvane::gui {

SequenceChartWidget::SequenceChartWidget(SequenceChart& chart, QWidget* parent)
    : QWidget(parent), chart_(chart), renderer_(chart, font()) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QString::fromUtf8(kChartTitle));
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, [this] { advancePlayhead(); });
}

SequenceChartWidget::~SequenceChartWidget() = default;

void SequenceChartWidget::chartChanged(SequenceChart::Change change) {
    switch (change) {
        case SequenceChart::Change::Steps:
        case SequenceChart::Change::Legend:
            markStepsChanged();
            break;
        case SequenceChart::Change::Selection:
            if (isVisible() && !stale_) {
                const ChartGeometry g = chartGeometry();
                update(renderer_.columnRect(g, shownSelection_));
                update(renderer_.columnRect(g, chart_.selected()));
            }
            // The playhead runs through the selected step.
            advancePlayhead();
            break;
        case SequenceChart::Change::Playback:
            updateAnimation();
            advancePlayhead();
            break;
        case SequenceChart::Change::Board:
            break;
    }
}

void SequenceChartWidget::markStepsChanged() {
    // The buffer follows the list only once the command has ended, so the
    // steps are read when the chart is painted, not here.
    stale_ = true;
    update();
}

std::optional<int> SequenceChartWidget::playheadXNow() {
    const auto head = chart_.playhead(chart_.clock());
    if (!head || head->step >= timeline_.count()) return std::nullopt;
    const auto span = chartGeometry().columnSpan(head->step);
    return static_cast<int>(std::lround(span.left + head->fraction * (span.right - span.left)));
}

void SequenceChartWidget::advancePlayhead() {
    if (!isVisible()) return;
    if (stale_) {
        update();
        return;
    }
    const std::optional<int> x = playheadXNow();
    if (x == playheadX_) return;
    const ChartGeometry g = chartGeometry();
    if (playheadX_) update(renderer_.playheadRect(g, *playheadX_));
    if (x) update(renderer_.playheadRect(g, *x));
    playheadX_ = x;
}

void SequenceChartWidget::updateAnimation() {
    if (isVisible() && chart_.playheadMoving()) {
        if (frames_.isActive()) return;
        const double rate = screen() ? screen()->refreshRate() : 60.0;
        frames_.start(std::max(4, static_cast<int>(1000.0 / std::max(rate, 1.0))));
    } else {
        frames_.stop();
    }
}

void SequenceChartWidget::redrawAll() {
    timeline_ = chart_.timeline();
    plotArea_ = renderer_.plotArea(size());
    stale_ = false;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    const ChartGeometry g = chartGeometry();

    background_ = QPixmap(pixels);
    background_.setDevicePixelRatio(ratio);
    {
        QPainter p(&background_);
        renderer_.paintBackground(p, g, timeline_, size());
    }
    lines_ = QPixmap(pixels);
    lines_.setDevicePixelRatio(ratio);
    lines_.fill(Qt::transparent);
    {
        QPainter p(&lines_);
        renderer_.paintLines(p, g, timeline_);
    }
    playheadX_ = playheadXNow();
    const ChartTimeline& t = timeline_;
    setAccessibleDescription(t.empty() ? qs(emptyHint())
                                       : qs(stepCountCaption(t.count()) + ", " +
                                            lengthCaption(t.totalMs(), chart_.decimalSeparator())));
}

void SequenceChartWidget::paintEvent(QPaintEvent* event) {
    if (stale_) {
        redrawAll();
        // Only part was to be painted, but all of it changed.
        if (event->rect() != rect()) update();
    }
    QPainter p(this);
    p.drawPixmap(0, 0, background_);
    const ChartGeometry g = chartGeometry();
    shownSelection_ = chart_.selected();
    if (shownSelection_ >= 0 && shownSelection_ < timeline_.count())
        renderer_.paintSelection(p, g, shownSelection_);
    p.drawPixmap(0, 0, lines_);
    if (playheadX_) renderer_.paintPlayhead(p, g, *playheadX_);
}

void SequenceChartWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    markStepsChanged();
}

void SequenceChartWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    markStepsChanged();
    updateAnimation();
}

void SequenceChartWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateAnimation();
}

void SequenceChartWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        renderer_.setFont(font());
        markStepsChanged();
    }
}

int SequenceChartWidget::columnAt(QPoint at) const {
    // The numbers above a column belong to it too.
    if (at.y() < 0 || at.y() > plotArea_.top + plotArea_.height) return -1;
    return chartGeometry().columnAt(at.x());
}

bool SequenceChartWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int step = columnAt(help->pos());
    if (step < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const StepInfo info = stepInfo(timeline_.steps()[step], step, chart_.decimalSeparator());
    QString html = QStringLiteral("<b>%1</b><table cellspacing=\"0\" cellpadding=\"1\">")
                       .arg(qs(info.heading).toHtmlEscaped());
    for (const auto& [name, value] : info.rows)
        html += QStringLiteral("<tr><td>%1</td><td>&nbsp;&nbsp;%2</td></tr>")
                    .arg(qs(name).toHtmlEscaped(), qs(value).toHtmlEscaped());
    html += QStringLiteral("</table>");
    if (!info.note.empty())
        html += QStringLiteral("<p style=\"color:%1\">%2</p>")
                    .arg(ChartRenderer::kOverLine.name(), qs(info.note).toHtmlEscaped());
    QRect column = renderer_.columnRect(chartGeometry(), step);
    column.setTop(0);
    QToolTip::showText(help->globalPos(), html, this, column);
    return true;
}

void SequenceChartWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    chart_.clickStep(columnAt(event->position().toPoint()));
}

void SequenceChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    chart_.doubleClickStep(columnAt(event->position().toPoint()));
}

// The keys do what a click and a double-click do, one column at a time.
void SequenceChartWidget::keyPressEvent(QKeyEvent* event) {
    const int n = timeline_.count();
    const int at = chart_.selected();
    switch (event->key()) {
        case Qt::Key_Left:
            chart_.clickStep(at < 0 ? n - 1 : std::max(0, at - 1));
            break;
        case Qt::Key_Right:
            chart_.clickStep(at < 0 ? 0 : std::min(n - 1, at + 1));
            break;
        case Qt::Key_Home:
            chart_.clickStep(0);
            break;
        case Qt::Key_End:
            chart_.clickStep(n - 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            chart_.doubleClickStep(at);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void SequenceChartWidget::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QString::fromUtf8(kSaveImageCaption), this, [this] { chart_.saveImage(); });
    menu.exec(event->globalPos());
}

QSize SequenceChartWidget::imageSize() const { return size() + QSize(0, renderer_.legendHeight()); }

void SequenceChartWidget::paintImage(QPainter& p) {
    const ChartTimeline& t = chart_.timeline();
    const ChartGeometry g(t, renderer_.plotArea(size()));
    renderer_.paintBackground(p, g, t, size());
    renderer_.paintLines(p, g, t);
    renderer_.paintLegend(p, QRect(0, height(), width(), renderer_.legendHeight()));
}

}  // namespace tolvane::gui
