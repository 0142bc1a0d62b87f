/*
 * Paints the chart of channel positions over time in layers: a background with scales and step
 * marks, the channels' lines, the selected step, the playhead, and a legend in a row of its own.
 * The background fills the whole size with opaque white, so it has to come before the other
 * layers. Times and positions become coordinates through the ChartGeometry passed in, and px
 * rounds them to whole pixels, so the layers agree on where a step begins. plotArea reserves the
 * margins that paintBackground's labels fill; a change to the spacing of one needs the same change
 * in the other.
 */
#include "gui/chart_renderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <cmath>

#include "chart/chart_texts.h"
#include "gui/bindings.h"
#include "gui/plain_shapes_style.h"

namespace tolvane::gui {

namespace {

// Okabe and Ito's colours stay apart for colour-blind eyes; six of them, then
// the same six dashed, make twelve lines. Black, yellow and red mark the
// playhead, the selection and the breakpoints.
constexpr QRgb kPalette[] = {0xE69F00, 0x56B4E9, 0x009E73, 0x0072B2, 0xD55E00, 0xCC79A7};
constexpr int kPaletteSize = sizeof kPalette / sizeof kPalette[0];
const QColor kColumnShade(0xF1, 0xF1, 0xF1);
const QColor kGrid(0xDD, 0xDD, 0xDD);
const QColor kAxis(0x80, 0x80, 0x80);
const QColor kText(0x30, 0x30, 0x30);
// The alpha of 120 out of 255 lets what is already painted show through the selected column.
const QColor kSelection(0xF0, 0xE4, 0x42, 120);
const QColor kSelectionEdge(0xB8, 0xA8, 0x00);
const QColor kBreak(0xA5, 0x00, 0x26);
constexpr int kTick = 4;
constexpr int kPlayheadHalf = 5;
// appendStretch shifts its rectangles by one pixel to centre them and starts solid ones one pixel
// early to fill corners; both offsets fit a width of two and must change with it.
constexpr int kLineWidth = 2;
constexpr int kDash = 6;
constexpr int kGap = 4;

// Rounds to the nearest pixel. Edges are rounded first and subtracted afterwards, so neighbouring
// columns meet: a column from 10.4 to 20.6 fills pixels 10 to 20, and the next one starts at 21.
int px(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

const QColor ChartRenderer::kOverLine(0xD9, 0x5F, 0x02);

// Channels six apart share a colour, such as 1 and 7; the dashes of the higher one tell them
// apart.
QColor ChartRenderer::channelColour(int channel) { return QColor(kPalette[channel % kPaletteSize]); }

// Uses the same kDash and kGap as appendStretch, so the legend's sample matches the lines: 6 / 2
// and 4 / 2 give 3 and 2 pen widths, which are 6 and 4 pixels. The flat cap matters, since a
// square one would lengthen each dash and eat into the gaps.
QPen ChartRenderer::channelPen(int channel) {
    QPen pen(channelColour(channel), kLineWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // A pen's dashes are in units of its width.
    if (channel >= kPaletteSize) pen.setDashPattern({double{kDash} / kLineWidth, double{kGap} / kLineWidth});
    return pen;
}

// The margins follow the font. With a height of 16 and "255" 24 pixels wide, the left one is 16 +
// 4 + 24 + 4 + 4 = 52, for the upright axis label, the numbers and the ticks; the bottom one is
// 46, for the ticks, the times and the axis label. A size smaller than the margins gives a plot of
// zero width or height, not a negative one.
PlotArea ChartRenderer::plotArea(QSize size) const {
    const QFontMetrics fm(font_);
    const int h = fm.height();
    const double left = h + 4 + fm.horizontalAdvance(QStringLiteral("255")) + kTick + 4;
    const double right = kTick + 4 + fm.horizontalAdvance(QStringLiteral("-60 \u00B0")) + 4 + h;
    const double top = h + 8;
    const double bottom = kTick + 2 + h + 4 + h + 4;
    return {left, top, std::max(0.0, size.width() - left - right),
            std::max(0.0, size.height() - top - bottom)};
}

void ChartRenderer::paintBackground(QPainter& p, const ChartGeometry& g, const ChartTimeline& t,
                                    QSize size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font_);
    const QFontMetrics fm(font_);
    const PlotArea& a = g.area();
    const QRect plot(px(a.left), px(a.top), px(a.width), px(a.height));
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);

    const auto& steps = t.steps();
    // What moves with the view stays inside the plot's width.
    const QRect band(plot.left(), 0, plot.width(), size.height());
    p.setClipRect(band);
    for (int i = 1; i < t.count(); i += 2) {
        const auto span = g.columnSpan(i);
        p.fillRect(QRect(px(span.left), plot.top(), px(span.right) - px(span.left), plot.height()),
                   kColumnShade);
    }

    const std::string sep = chart_.decimalSeparator();
    p.setClipping(false);
    p.setPen(kGrid);
    if (g.lanes()) {
        // Each lane's middle and its edges; its name at its top left.
        for (int c = 0; c < kChannels; ++c) {
            const PlotArea lane = g.laneArea(c);
            if (lane.height <= 0) continue;
            for (int pos : {0, kMiddlePosition, kMaxPosition})
                p.drawLine(plot.left(), px(g.yOf(pos, c)), plot.right(), px(g.yOf(pos, c)));
        }
    } else {
        for (int pos : ChartGeometry::kPositionTicks)
            p.drawLine(plot.left(), px(g.yOf(pos)), plot.right(), px(g.yOf(pos)));
    }
    // The spacing passed in comes from the width of a time label plus 16 pixels. The same list
    // serves the grid lines here and the labels below, so each label has its line.
    const auto ticks = g.timeTicksMs(fm.horizontalAdvance(QStringLiteral("00.00")) + 16);
    for (std::int64_t ms : ticks) {
        const int x = px(g.xOf(static_cast<double>(ms)));
        p.drawLine(x, plot.top(), x, plot.bottom());
    }

    p.setPen(kAxis);
    p.drawRect(plot.adjusted(0, 0, -1, -1));
    p.setPen(kText);
    const int h = fm.height();
    if (g.lanes()) {
        // Lanes too low for their numbers show only their names.
        for (int c = 0; c < kChannels; ++c) {
            const PlotArea lane = g.laneArea(c);
            if (lane.height <= 0) continue;
            const QString name = qs(chart_.channelLabel(c));
            // In a lane lower than the text, the box shrinks to the lane's height less one pixel,
            // and drawText cuts the name there so that it does not run into the lane below. The
            // six extra pixels make room for the leading space.
            const QRect box(plot.left() + 4, px(lane.top) + 1, fm.horizontalAdvance(name) + 6,
                            std::min(h, std::max(0, px(lane.height) - 1)));
            p.fillRect(box, QColor(255, 255, 255, 200));
            p.setPen(channelColour(c).darker(140));
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" ") + name);
            p.setPen(kText);
            // 255 under the lane's top and 0 over its bottom, so neighbours never meet.
            if (lane.height >= 2 * h)
                for (int pos : {0, kMaxPosition}) {
                    const int y = px(g.yOf(pos, c));
                    p.drawLine(plot.left() - kTick, y, plot.left(), y);
                    const QRect box = pos == 0 ? QRect(0, y - h + 2, plot.left() - kTick - 3, h)
                                               : QRect(0, y - 2, plot.left() - kTick - 3, h);
                    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(pos));
                }
        }
    } else {
        for (int pos : ChartGeometry::kPositionTicks) {
            const int y = px(g.yOf(pos));
            p.drawLine(plot.left() - kTick, y, plot.left(), y);
            p.drawText(QRect(0, y - h / 2, plot.left() - kTick - 3, h), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(pos));
        }
    }
    for (int angle : ChartGeometry::kAngleTicks) {
        if (g.lanes()) break;
        // The angle is turned into a position first, so both scales go through the same yOf and
        // stay aligned.
        const int y = px(g.yOf(kMiddlePosition + kPositionsPerDegree * angle));
        p.drawLine(plot.right(), y, plot.right() + kTick, y);
        p.drawText(QRect(plot.right() + kTick + 3, y - h / 2, 200, h), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(angle) + QStringLiteral(" \u00B0"));
    }
    const int tickTop = plot.bottom() + 1;
    // Widened by 40 pixels on both sides, because a time label is centred on its tick and would
    // lose half its text at the plot's edge.
    p.setClipRect(band.adjusted(-40, 0, 40, 0));
    for (std::int64_t ms : ticks) {
        const int x = px(g.xOf(static_cast<double>(ms)));
        p.drawLine(x, tickTop, x, tickTop + kTick);
        p.drawText(QRect(x - 60, tickTop + kTick + 2, 120, h), Qt::AlignHCenter | Qt::AlignTop,
                   qs(secondsText(static_cast<double>(ms), sep)));
    }
    p.setClipping(false);
    p.drawText(QRect(plot.left(), size.height() - h - 4, plot.width(), h), Qt::AlignCenter, kTimeAxisLabel);
    p.save();
    // After the turn, local x runs up the widget and local y to the right, so the box is as long
    // as the plot is high and its text fills the strip from 2 to 2 + h pixels. On the right side
    // the turn is the other way, and the strip grows leftwards from the edge.
    p.translate(2, plot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-plot.height() / 2, 0, plot.height(), h), Qt::AlignCenter, kPositionAxisLabel);
    p.restore();
    // With no pen, drawText draws nothing, which leaves the angle label out in lanes. The restore
    // brings back the text pen that the step numbers need.
    p.save();
    // Lanes have no angle scale.
    if (g.lanes()) p.setPen(Qt::NoPen);
    p.translate(size.width() - 2, plot.center().y());
    p.rotate(90);
    p.drawText(QRect(-plot.height() / 2, 0, plot.height(), h), Qt::AlignCenter,
               QString::fromUtf8(kAngleAxisLabel));
    p.restore();

    p.setClipRect(band);
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("255")) + 6;
    for (int i : g.labelledColumns(labelWidth)) {
        const auto span = g.columnSpan(i);
        const int centre = px((span.left + span.right) / 2);
        p.drawText(QRect(centre - labelWidth, plot.top() - h - 4, 2 * labelWidth, h), Qt::AlignCenter,
                   QString::number(i));
    }

    // A flag at the top of the column and a dashed line down its left edge.
    QVector<QLine> breakLines;
    QVector<QRect> breakFlags;
    for (int i = 0; i < t.count(); ++i) {
        if (!steps[i].breakpoint) continue;
        const int x = px(g.columnSpan(i).left);
        breakLines.push_back(QLine(x, plot.top(), x, plot.bottom()));
        breakFlags.push_back(QRect(x, plot.top(), 7, 6));
    }
    if (!breakLines.isEmpty()) {
        p.setPen(QPen(kBreak, 1, Qt::DashLine));
        p.drawLines(breakLines);
        p.setPen(Qt::NoPen);
        p.setBrush(kBreak);
        p.drawRects(breakFlags);
        p.setBrush(Qt::NoBrush);
    }

    // The clip is off from here on, so each band is cut to the plot's width by intersecting
    // rectangles. A step narrower than a pixel still gets one: from 50.1 to 50.4 both edges round
    // to 50, and the width is raised from 0 to 1.
    p.setClipping(false);
    // A band under the column, clear of the lines, where the line cannot carry the step's positions in
    // time; zoomed in, only the part over the plot.
    for (int i = 0; i < t.count(); ++i) {
        if (!steps[i].line.overLine()) continue;
        const auto span = g.columnSpan(i);
        const QRect band =
            QRect(px(span.left), plot.bottom() + 1, std::max(1, px(span.right) - px(span.left)), 3) &
            QRect(plot.left(), plot.bottom() + 1, plot.width(), 3);
        if (!band.isEmpty()) p.fillRect(band, kOverLine);
    }
    if (t.empty()) {
        const QString hint = qs(emptyHint());
        QRect box =
            fm.boundingRect(plot.adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, hint);
        p.fillRect(box.adjusted(-10, -6, 10, 6), Qt::white);
        p.setPen(kAxis);
        p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, hint);
    }
    p.restore();
}

void ChartRenderer::paintLines(QPainter& p, const ChartGeometry& g, const ChartTimeline& t) const {
    // Needed before the loop below, which reads steps[0] for each channel shown.
    if (t.empty()) return;
    p.save();
    // Every stretch is level or upright, so a line is a row of two-pixel
    // rectangles, its dashes cut by hand: many times quicker than stroking.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    const PlotArea& a = g.area();
    // Two pixels taller at top and bottom than the plot: a line at height y covers rows y - 1 and
    // y, so one on the top edge would otherwise lose half its thickness.
    p.setClipRect(QRect(px(a.left), px(a.top) - kLineWidth, px(a.width), px(a.height) + 2 * kLineWidth));
    const auto& steps = t.steps();
    const int n = t.count();
    // One more entry than there are steps: the last is the end of the whole timeline, where the
    // final step's level stretch stops.
    std::vector<int> xs(n + 1);
    for (int i = 0; i < n; ++i) xs[i] = px(g.xOf(static_cast<double>(steps[i].startMs)));
    xs[n] = px(g.xOf(static_cast<double>(t.totalMs())));
    QVector<QRect> rects;
    rects.reserve(4 * n);
    // Runs backwards so that where lines cross or coincide, the lowest channel number is painted
    // last and stays on top.
    for (int c = kChannels - 1; c >= 0; --c) {
        if (!chart_.channelShown(c)) continue;
        rects.clear();
        const bool dashed = c >= kPaletteSize;
        // Starts afresh for each channel and then runs through its level and upright stretches, so
        // the dashes go round corners without a break.
        int phase = 0;
        int y = px(g.yOf(steps[0].positions[c], c));
        for (int i = 0; i < n; ++i) {
            appendStretch(rects, QPoint(xs[i], y), QPoint(xs[i + 1], y), dashed, phase);
            if (i + 1 < n) {
                const int next = px(g.yOf(steps[i + 1].positions[c], c));
                appendStretch(rects, QPoint(xs[i + 1], y), QPoint(xs[i + 1], next), dashed, phase);
                y = next;
            }
        }
        p.setBrush(channelColour(c));
        p.drawRects(rects);
    }
    p.restore();
}

// A level or upright stretch from a to b as rectangles two pixels thick;
// dashed, kDash pixels on and kGap off, with phase carrying the pattern on
// from one stretch to the next. A solid one also covers its corners.
void ChartRenderer::appendStretch(QVector<QRect>& rects, QPoint a, QPoint b, bool dashed, int& phase) {
    const bool level = a.y() == b.y();
    const int from = level ? a.x() : a.y();
    const int to = level ? b.x() : b.y();
    const int length = std::abs(to - from);
    if (length == 0) return;
    const int dir = to > from ? 1 : -1;
    // Both ends are inclusive and may come in either order, since an upright stretch can run up or
    // down.
    auto run = [&](int first, int last) {
        const int lo = std::min(first, last);
        const int n = std::abs(last - first) + 1;
        rects.push_back(level ? QRect(lo, a.y() - 1, n, kLineWidth) : QRect(a.x() - 1, lo, kLineWidth, n));
    };
    if (!dashed) {
        // Starts one pixel back to fill the corner with the stretch before. From (10, 50) to (20,
        // 50) it covers x 9 to 20 and y 49 to 50.
        run(from - dir, to);
        return;
    }
    constexpr int period = kDash + kGap;
    // Each pass goes to the end of the current dash or gap, or of the stretch if that is nearer.
    // With phase 4 and length 7 it draws 2 pixels, skips 4 and draws 1, leaving phase 1, so the
    // next stretch opens with the 5 pixels left of that dash.
    for (int k = 0; k < length;) {
        const int inPeriod = phase % period;
        const int n = std::min(length - k, (inPeriod < kDash ? kDash : period) - inPeriod);
        if (inPeriod < kDash) run(from + dir * k, from + dir * (k + n - 1));
        k += n;
        phase = (phase + n) % period;
    }
}

// Empty for a span without width and for a column scrolled out of the plot; paintSelection then
// draws nothing. A visible column is at least one pixel wide.
QRect ChartRenderer::columnRect(const ChartGeometry& g, int step) const {
    const auto span = g.columnSpan(step);
    if (span.right <= span.left) return {};
    const PlotArea& a = g.area();
    const int left = px(span.left);
    const QRect plot(px(a.left), px(a.top), px(a.width), px(a.height));
    return QRect(left, px(a.top), std::max(1, px(span.right) - left), px(a.height)).intersected(plot);
}

void ChartRenderer::paintSelection(QPainter& p, const ChartGeometry& g, int step) const {
    const QRect r = columnRect(g, step);
    if (r.isEmpty()) return;
    // Translucent: filled whole, Qt would hand it to its thread pool at every step.
    fillInBands(p, r, kSelection);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 3), kSelectionEdge);
}

// Has to enclose all that paintPlayhead draws. The triangle reaches 5 pixels to each side and 6
// above the plot; one more pixel all round takes in its antialiased edge, giving a width of 2 * 5
// + 3 = 13.
QRect ChartRenderer::playheadRect(const ChartGeometry& g, int x) const {
    const PlotArea& a = g.area();
    return QRect(x - kPlayheadHalf - 1, px(a.top) - 7, 2 * kPlayheadHalf + 3, px(a.height) + 8);
}

void ChartRenderer::paintPlayhead(QPainter& p, const ChartGeometry& g, int x) const {
    const PlotArea& a = g.area();
    const int top = px(a.top);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(x - 1, top, 2, px(a.height)), Qt::black);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(
        QPolygon({QPoint(x - kPlayheadHalf, top - 6), QPoint(x + kPlayheadHalf, top - 6), QPoint(x, top)}));
    p.restore();
}

int ChartRenderer::legendHeight() const { return QFontMetrics(font_).height() + 10; }

// Hidden channels take no room. Each entry is a 24-pixel sample, a gap of 4, the name and a gap of
// 14, so after a name 40 pixels wide the next entry starts 82 pixels further on.
void ChartRenderer::paintLegend(QPainter& p, QRect row) const {
    p.save();
    p.setFont(font_);
    p.fillRect(row, Qt::white);
    const QFontMetrics fm(font_);
    int x = row.left() + 8;
    const int y = row.center().y();
    for (int c = 0; c < kChannels; ++c) {
        if (!chart_.channelShown(c)) continue;
        p.setPen(channelPen(c));
        p.drawLine(x, y, x + 24, y);
        p.setPen(kText);
        const QString name = qs(channelName(c, chart_.channelNames()[c]));
        p.drawText(QRect(x + 28, row.top(), fm.horizontalAdvance(name) + 2, row.height()), Qt::AlignVCenter,
                   name);
        x += 28 + fm.horizontalAdvance(name) + 14;
    }
    p.restore();
}

}  // namespace tolvane::gui
