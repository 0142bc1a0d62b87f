/*
 * Draws a SequenceChart and turns mouse, wheel and key input into calls on it. Changes come back
 * through chartChanged, which either marks everything stale or repaints only the strips concerned.
 * The next paint copies timeline, view and lanes from the chart and renders them into two cached
 * pixmaps, background and lines; selection, playheads and the drag label are painted directly.
 * While stale_ is set the copies may not match the chart, so scrubs, sweeps and drags neither
 * start nor go on. Level and duration drags show a preview and change the chart only on release.
 */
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
#include <QWheelEvent>
#include <cmath>

#include "chart/chart_texts.h"
#include "gui/bindings.h"
#include "model/step_line.h"

namespace tolvane::gui {

SequenceChartWidget::SequenceChartWidget(SequenceChart& chart, QWidget* parent)
    : QWidget(parent), chart_(chart), renderer_(chart, font()) {
    setFocusPolicy(Qt::StrongFocus);
    // Promises Qt that each paint covers its whole area, so nothing is erased beforehand and the
    // background pixmap has to fill the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QString::fromUtf8(kChartTitle));
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, [this] {
        // A step just begun has placed the playhead: steps shorter than a frame and a half are
        // shown once each, as they begin, not again a few pixels on.
        if (stepBegun_.isValid() && stepBegun_.elapsed() < frames_.interval() * 3 / 2) return;
        advancePlayhead();
    });
    // With a zero interval this fires once control is back in the event loop, so several selection
    // changes in a row scroll the view once, to the last one.
    followLater_.setSingleShot(true);
    followLater_.setInterval(0);
    connect(&followLater_, &QTimer::timeout, this, [this] { chart_.keepInView(chart_.selected()); });
}

SequenceChartWidget::~SequenceChartWidget() = default;

// Sorts the changes by cost: Steps, Legend and View lead to a full redraw, Selection and Scrub to
// a repaint of strips, Playback to a check of the timer and the playhead, and Board to nothing.
void SequenceChartWidget::chartChanged(SequenceChart::Change change) {
    switch (change) {
        case SequenceChart::Change::Steps:
        case SequenceChart::Change::Legend:
        case SequenceChart::Change::View:
            // What a drag holds is of the steps as they were.
            if (change == SequenceChart::Change::Steps && dragging_) cancelDrag();
            markStepsChanged();
            break;
        case SequenceChart::Change::Selection:
            if (isVisible() && !stale_) {
                const ChartGeometry g = chartGeometry();
                // shownSelection_ is what the last paint highlighted, so these columns lose their
                // highlight where the selection has moved on; the next loop covers the columns
                // that gain one.
                for (int i : shownSelection_) update(renderer_.columnRect(g, i));
                for (int i : chart_.selectedSteps()) update(renderer_.columnRect(g, i));
            }
            if (view_.zoom > 1) followLater_.start();
            // The playhead runs through the selected step.
            advancePlayhead();
            // Starts the hold the frame timer checks: with a 16 ms interval, ticks in the first 24
            // ms after this leave the playhead where it was just placed.
            if (chart_.playheadMoving()) stepBegun_.start();
            break;
        case SequenceChart::Change::Playback:
            updateAnimation();
            advancePlayhead();
            break;
        case SequenceChart::Change::Board:
            break;
        case SequenceChart::Change::Scrub: {
            if (!isVisible() || stale_) break;
            const ChartGeometry g = chartGeometry();
            // scrubX_ still holds the old pixel here, so the line there is wiped before the new
            // position is taken. Without a scrub time there is no new line.
            if (scrubX_) update(renderer_.playheadRect(g, *scrubX_));
            const auto ms = chart_.scrubMs();
            scrubX_ = ms ? std::optional<int>(static_cast<int>(std::lround(g.xOf(*ms)))) : std::nullopt;
            if (scrubX_) update(renderer_.playheadRect(g, *scrubX_));
            break;
        }
    }
}

void SequenceChartWidget::markStepsChanged() {
    // The buffer follows the list only once the command has ended, so the
    // steps are read when the chart is painted, not here.
    stale_ = true;
    update();
}

// Gives the playhead's pixel, or nothing when there is no playhead or its step lies past the end
// of the cached timeline. In a column from 100 to 180, a fraction of 0.25 gives 120.
std::optional<int> SequenceChartWidget::playheadXNow() {
    const auto head = chart_.playhead(chart_.clock());
    if (!head || head->step >= timeline_.count()) return std::nullopt;
    const auto span = chartGeometry().columnSpan(head->step);
    return static_cast<int>(std::lround(span.left + head->fraction * (span.right - span.left)));
}

// Works in whole pixels: a playhead that still falls on the same one causes no repaint. When
// stale, a full update is enough, because redrawAll works out the playhead itself.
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
        // A running timer is left alone, since starting it again would put off the next tick.
        if (frames_.isActive()) return;
        const double rate = screen() ? screen()->refreshRate() : 60.0;
        // A 60 Hz screen gives 16 ms and a 144 Hz one 6 ms. The floor of 4 ms caps the rate at 250
        // frames a second, and the inner bound keeps a reported rate of 0 from dividing by zero.
        frames_.start(std::max(4, static_cast<int>(1000.0 / std::max(rate, 1.0))));
    } else {
        frames_.stop();
    }
}

void SequenceChartWidget::redrawAll() {
    // The copies are taken before anything is derived from them: the pixmaps are drawn from
    // timeline_, and playheadXNow checks its step against it.
    timeline_ = chart_.timeline();
    view_ = chart_.view();
    lanes_ = chart_.lanes();
    lanesShown_ = chart_.shownChannels();
    plotArea_ = renderer_.plotArea(size());
    stale_ = false;
    drawPictures(timeline_, true);
    playheadX_ = playheadXNow();
    const auto scrub = chart_.scrubMs();
    scrubX_ =
        scrub ? std::optional<int>(static_cast<int>(std::lround(chartGeometry().xOf(*scrub)))) : std::nullopt;
    const ChartTimeline& t = timeline_;
    setAccessibleDescription(t.empty() ? qs(emptyHint())
                                       : qs(stepCountCaption(t.count()) + ", " +
                                            lengthCaption(t.totalMs(), chart_.decimalSeparator())));
}

// Renders in device pixels: a widget of 400 by 200 at ratio 2 gets pixmaps of 800 by 400, while
// the painters go on using widget coordinates. A caller passes false for the background when only
// the lines differ; a changed size redraws it all the same.
void SequenceChartWidget::drawPictures(const ChartTimeline& t, bool background) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    const ChartGeometry g = geometryOf(t);
    if (background || background_.size() != pixels) {
        // A new pixmap starts with undefined content, so paintBackground has to cover all of it.
        background_ = QPixmap(pixels);
        background_.setDevicePixelRatio(ratio);
        QPainter p(&background_);
        renderer_.paintBackground(p, g, t, size());
    }
    if (lines_.size() != pixels) {
        lines_ = QPixmap(pixels);
        lines_.setDevicePixelRatio(ratio);
    }
    // The pixmap is reused from one drag move to the next, so the previous lines must go; where it
    // stays transparent, background and selection show through.
    lines_.fill(Qt::transparent);
    QPainter p(&lines_);
    renderer_.paintLines(p, g, t);
}

void SequenceChartWidget::paintEvent(QPaintEvent* event) {
    if (stale_) {
        redrawAll();
        // Only part was to be painted, but all of it changed.
        if (event->rect() != rect()) update();
    }
    QPainter p(this);
    // The order makes the layers: the selection lies over the background but under the lines, with
    // playheads and drag label on top.
    p.drawPixmap(0, 0, background_);
    const ChartGeometry g = chartGeometry();
    // Kept for the next selection change, which must clear these columns. The selection is read
    // live while the timeline is a copy, hence the range check below.
    shownSelection_ = chart_.selectedSteps();
    for (int i : shownSelection_)
        if (i < timeline_.count()) renderer_.paintSelection(p, g, i);
    p.drawPixmap(0, 0, lines_);
    if (playheadX_) renderer_.paintPlayhead(p, g, *playheadX_);
    if (scrubX_) renderer_.paintPlayhead(p, g, *scrubX_);
    if (dragging_ && !dragText_.isEmpty()) {
        const QFontMetrics fm(font());
        p.fillRect(dragTextRect_, QColor(255, 255, 255, 230));
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawRect(dragTextRect_.adjusted(0, 0, -1, -1));
        p.drawText(dragTextRect_, Qt::AlignCenter, dragText_);
    }
}

void SequenceChartWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The plot area and both pixmaps depend on the size, and redrawAll works them out anew.
    markStepsChanged();
}

void SequenceChartWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Selection, scrub and playhead changes repaint nothing while the widget is hidden, so showing
    // it starts from a full redraw.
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

// Gives the step under a point, or -1 below the plot or beside it. With a left edge of 40 and a
// width of 300, x counts from 40 to 339.
int SequenceChartWidget::columnAt(QPoint at) const {
    // The numbers above a column belong to it too.
    if (at.y() < 0 || at.y() > plotArea_.top + plotArea_.height) return -1;
    const PlotArea& a = plotArea_;
    if (at.x() < a.left || at.x() >= a.left + a.width) return -1;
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
    StepInfo info = stepInfo(timeline_.steps()[step], step, chart_.decimalSeparator());
    // The rows after the start and the duration are the channels'.
    for (int c = 0; c < kChannels && c + 2 < static_cast<int>(info.rows.size()); ++c)
        info.rows[c + 2].first = chart_.channelLabel(c);
    // Texts are escaped because a channel label may hold characters such as "<" that rich text
    // would read as markup.
    QString html = QStringLiteral("<b>%1</b><table cellspacing=\"0\" cellpadding=\"1\">")
                       .arg(qs(info.heading).toHtmlEscaped());
    for (const auto& [name, value] : info.rows)
        html += QStringLiteral("<tr><td>%1</td><td>&nbsp;&nbsp;%2</td></tr>")
                    .arg(qs(name).toHtmlEscaped(), qs(value).toHtmlEscaped());
    html += QStringLiteral("</table>");
    if (!info.note.empty())
        html += QStringLiteral("<p style=\"color:%1\">%2</p>")
                    .arg(ChartRenderer::kOverLine.name(), qs(info.note).toHtmlEscaped());
    // Qt hides the tip once the pointer leaves this rectangle, so each column asks for its own. It
    // is stretched to the top because columnAt also accepts the band of numbers there.
    QRect column = renderer_.columnRect(chartGeometry(), step);
    column.setTop(0);
    QToolTip::showText(help->globalPos(), html, this, column);
    return true;
}

// Decides what a left press starts, in this order: a scrub, a sweep over the number band, a level
// or duration drag, and last a pick or move of columns. A press on a column leaves drag_ set
// without dragging_, so there is no preview and the move is made on release.
void SequenceChartWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    cancelDrag();
    const QPointF at = event->position();
    const auto keys = event->modifiers();
    // The time ruler under the plot scrubs, and so does the playhead taken by its line.
    const bool onPlayhead = playheadX_ && std::abs(at.x() - *playheadX_) <= 3 &&
                            at.y() >= plotArea_.top - 7 && at.y() <= plotArea_.top + plotArea_.height;
    // Tested before the drags, so the playhead wins over a level or column beneath it. Drawn at x
    // 200, it can be taken from 197 to 203.
    if (!stale_ && timeline_.count() > 0 && (at.y() > plotArea_.top + plotArea_.height || onPlayhead) &&
        at.x() >= plotArea_.left && at.x() <= plotArea_.left + plotArea_.width) {
        scrubbing_ = true;
        chart_.scrubTo(chartGeometry().msAt(at.x()));
        return;
    }
    // The band of column numbers above the plot selects the columns swept over.
    if (!stale_ && at.y() < plotArea_.top) {
        const int step = chartGeometry().columnAt(at.x());
        if (step >= 0) {
            banding_ = true;
            chart_.clickStep(step);
        }
        return;
    }
    drag_ = stale_ ? ChartDrag()
                   : ChartDrag::press(chartGeometry(), timeline_, chart_.shownChannels(), at.x(), at.y());
    // Shift on a level takes all shown levels, on an edge exact milliseconds;
    // elsewhere Shift and Ctrl pick steps.
    if (drag_.kind() == ChartDrag::Kind::Column || drag_.kind() == ChartDrag::Kind::None) {
        const int step = columnAt(at.toPoint());
        if (keys & Qt::ShiftModifier) {
            chart_.selectStep(step, SequenceChart::Pick::Range);
            // With drag_ emptied, the release does not move a step that was only picked.
            drag_ = ChartDrag();
        } else if (keys & Qt::ControlModifier) {
            chart_.selectStep(step, SequenceChart::Pick::Toggle);
            drag_ = ChartDrag();
        } else if (step >= 0 && chart_.selectedSteps().size() > 1 && chart_.stepSelected(step)) {
            // One of several selected: the press may start dragging them all.
            movingSelection_ = true;
        } else {
            chart_.clickStep(step);
        }
        return;
    }
    // dragging_ is set after this call, so a Steps change reported during it does not cancel the
    // drag just begun.
    chart_.clickStep(drag_.step());
    // The click may have changed what is shown; the drag holds what it took.
    dragging_ = true;
    preview_ = drag_.original();
}

void SequenceChartWidget::mouseMoveEvent(QMouseEvent* event) {
    if (scrubbing_ && (event->buttons() & Qt::LeftButton) && !stale_) {
        chart_.scrubTo(chartGeometry().msAt(event->position().x()));
        return;
    }
    if (banding_ && (event->buttons() & Qt::LeftButton) && !stale_) {
        const ChartGeometry g = chartGeometry();
        const PlotArea& a = g.area();
        // Clamped to the plot, so a sweep beyond either side still reaches the outermost column in
        // view.
        const int step = g.columnAt(std::clamp(event->position().x(), a.left, a.left + a.width - 1));
        if (step >= 0) chart_.selectStep(step, SequenceChart::Pick::Range);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || drag_.kind() == ChartDrag::Kind::None || stale_)
        return QWidget::mouseMoveEvent(event);
    const QPointF at = event->position();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const ChartGeometry g = chartGeometry();
    const std::string sep = chart_.decimalSeparator();
    switch (drag_.kind()) {
        case ChartDrag::Kind::Level: {
            preview_ = drag_.levelAt(g, at.y(), shift);
            const int p = (*preview_)[drag_.channel()];
            dragText_ = qs(chart_.channelLabel(drag_.channel()) + "  " + angleText(p, sep) +
                           std::string(kDegreeSuffix) + "  (" + std::to_string(p) + ")");
            drawPictures(timeline_.withStep(drag_.step(), *preview_), false);
            break;
        }
        case ChartDrag::Kind::Duration:
            preview_ = drag_.durationAt(g, at.x(), shift);
            dragText_ = qs(std::to_string((*preview_)[kDurationRow]) + std::string(kMsSuffix));
            // A new duration changes the layout in time, so the background is redrawn too, while a
            // level needs only the lines. The preview goes into the pixmaps alone; the chart hears
            // of it on release.
            drawPictures(timeline_.withStep(drag_.step(), *preview_), true);
            break;
        case ChartDrag::Kind::Column:
        case ChartDrag::Kind::None:
            return;
    }
    const QFontMetrics fm(font());
    const QSize box(fm.horizontalAdvance(dragText_) + 12, fm.height() + 6);
    // The label goes to the right of the pointer and above it, held inside the widget: 80 wide in
    // a width of 400, with the pointer at 350, it would start at 364 and is put at 320. The inner
    // max keeps the clamp bounds in order when the label is larger than the widget.
    QPoint corner = at.toPoint() + QPoint(14, -box.height() - 6);
    corner.setX(std::clamp(corner.x(), 0, std::max(0, width() - box.width())));
    corner.setY(std::clamp(corner.y(), 0, std::max(0, height() - box.height())));
    dragTextRect_ = QRect(corner, box);
    update();
}

void SequenceChartWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    if (scrubbing_) {
        scrubbing_ = false;
        chart_.endScrub();
        return;
    }
    if (banding_) {
        banding_ = false;
        return;
    }
    // Copied because cancelDrag empties these members. It runs before the chart is changed, so the
    // notices that follow find no drag under way.
    const ChartDrag drag = drag_;
    const std::optional<StepRows> rows = preview_;
    const bool movingSelection = movingSelection_;
    cancelDrag();
    switch (drag.kind()) {
        case ChartDrag::Kind::Column: {
            const int to = columnAt(event->position().toPoint());
            if (movingSelection) {
                // Released where it was pressed, so it was a plain click after all;
                // mousePressEvent held the click back to keep the selection for a drag.
                if (to == drag.step())
                    chart_.clickStep(to);
                else if (to >= 0)
                    chart_.moveSelection(to);
                break;
            }
            // A drop outside the plot gives -1 and leaves the order as it is, as does a drop on
            // the step's own column.
            if (to >= 0 && to != drag.step()) chart_.moveStep(drag.step(), to);
            break;
        }
        case ChartDrag::Kind::Level:
            // A level brought back to where it began makes no edit.
            if (rows && *rows != drag.original()) {
                int moved = 0;
                // Counts the channels that differ, since a drag with Shift can move several: one
                // gives kChangePositionEdit, two or more give kChangePositionsEdit.
                for (int c = 0; c < kChannels; ++c) moved += (*rows)[c] != drag.original()[c];
                chart_.setStep(moved > 1 ? kChangePositionsEdit : kChangePositionEdit, drag.step(), *rows);
            }
            break;
        case ChartDrag::Kind::Duration:
            if (rows && *rows != drag.original()) chart_.setStep(kChangeDurationEdit, drag.step(), *rows);
            break;
        case ChartDrag::Kind::None:
            break;
    }
}

// Also serves as the reset at the start of a press and on release. If a preview was on show, the
// pixmaps hold values the chart does not have, so they are marked stale and drawn again. A scrub
// or sweep is not ended here.
void SequenceChartWidget::cancelDrag() {
    const bool shown = dragging_;
    movingSelection_ = false;
    drag_ = ChartDrag();
    dragging_ = false;
    preview_.reset();
    dragText_.clear();
    if (shown) markStepsChanged();
}

// The wheel scrolls through time, with Ctrl it zooms about the pointer.
void SequenceChartWidget::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->angleDelta();
    // A wheel or touchpad turned only sideways counts as well.
    const int delta = turn.y() != 0 ? turn.y() : turn.x();
    if (delta == 0 || stale_) return QWidget::wheelEvent(event);
    const ChartGeometry g = chartGeometry();
    // One wheel notch is 120 units, and finer devices send fractions of it. One notch up zooms by
    // 1.25, two by 1.5625 and one down by 0.8, about the time under the pointer.
    const double notches = delta / 120.0;
    if (event->modifiers() & Qt::ControlModifier) {
        chart_.zoomBy(std::pow(1.25, notches), g.msAt(event->position().x()));
    } else {
        const double span = view_.spanMs(timeline_.totalMs());
        // A notch scrolls by an eighth of the visible span: with 8000 ms in view, one notch up
        // starts the view 1000 ms earlier.
        chart_.scrollTo(view_.startMs - notches * span / 8);
    }
    event->accept();
}

void SequenceChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    chart_.doubleClickStep(columnAt(event->position().toPoint()));
}

// The keys do what a click and a double-click do, one column at a time.
void SequenceChartWidget::keyPressEvent(QKeyEvent* event) {
    const int n = timeline_.count();
    // A negative index means no step is selected: Left then begins at the last column and Right at
    // the first. Otherwise both stop at the ends, so with 5 steps Right stays on index 4.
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
        case Qt::Key_Escape:
            cancelDrag();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chart_.doubleClickStep(at);
            break;
        case Qt::Key_Space:
            chart_.togglePlay();
            break;
        default:
            // Other keys go to the base class, which leaves them unaccepted so that a parent
            // widget can handle them.
            QWidget::keyPressEvent(event);
    }
}

void SequenceChartWidget::contextMenuEvent(QContextMenuEvent* event) {
    cancelDrag();
    const int step = columnAt(event->pos());
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ChartMenu"));
    if (step >= 0) {
        // The clipboard commands below take no step index, so the step is picked in the chart
        // before the menu opens.
        chart_.pickForMenu(step);
        const auto add = [&](const char* caption, std::function<void()> run) {
            menu.addAction(QString::fromUtf8(caption), this, std::move(run));
        };
        add(kInsertBeforeCaption, [this, step] { chart_.insertStep(step, false); });
        add(kInsertAfterCaption, [this, step] { chart_.insertStep(step, true); });
        add(kRemoveCaption, [this, step] { chart_.removeStep(step); });
        add(kSetResetBreakCaption, [this, step] { chart_.setResetBreak(step); });
        menu.addSeparator();
        const auto& c = chart_.commands;
        add(kCutCaption, [this, &c] { chart_.run(c.cut); });
        add(kCopyCaption, [this, &c] { chart_.run(c.copy); });
        add(kPasteCaption, [this, &c] { chart_.run(c.paste); });
        add(kDuplicateCaption, [this, &c] { chart_.run(c.duplicate); });
        add(kDeleteCaption, [this, &c] { chart_.run(c.del); });
        menu.addSeparator();
    }
    menu.addAction(QString::fromUtf8(kSaveImageCaption), this, [this] { chart_.saveImage(); });
    // exec returns only after the menu has closed, so the menu on the stack and the references its
    // actions captured stay valid while the chosen one runs.
    menu.exec(event->globalPos());
}

// The widget's size with a strip for the legend beneath: 600 by 300 with a legend 40 high gives
// 600 by 340. paintImage draws to this size.
QSize SequenceChartWidget::imageSize() const { return size() + QSize(0, renderer_.legendHeight()); }

// Reads timeline and geometry from the chart, not from the cached copies, so the image is up to
// date even while the widget is stale. Selection, playheads and drag previews are left out.
void SequenceChartWidget::paintImage(QPainter& p) {
    const ChartTimeline& t = chart_.timeline();
    const ChartGeometry g = chart_.geometry(renderer_.plotArea(size()));
    renderer_.paintBackground(p, g, t, size());
    renderer_.paintLines(p, g, t);
    renderer_.paintLegend(p, QRect(0, height(), width(), renderer_.legendHeight()));
}

}  // namespace tolvane::gui
