#include "gui/board_view.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <map>

#include "model/numbers.h"
#include "model/step_line.h"

namespace tolvane::gui {

namespace {

constexpr double kMinAngle = angleOf(0);
constexpr double kMaxAngle = angleOf(kMaxPosition);
constexpr double kTickEvery = 16.0;
constexpr double kCellGap = 8.0;

using Grid = BoardView::Grid;

// Lines of text under each dial, in font heights.
constexpr double kTextLines = 2.6;

// The text grows with the dial but stays readable: a dial of 100 gives 12 pixels, and the limits
// hold below about 92 and above about 142.
double fontPixelsFor(double dial) { return std::clamp(dial * 0.12, 11.0, 17.0); }

// Of the ways to set out twelve dials, the one with the largest dials.
Grid gridFor(QSizeF area) {
    Grid best;
    for (const auto& [columns, rows] : {std::pair{6, 2}, {4, 3}, {3, 4}, {2, 6}}) {
        const double w = area.width() / columns - kCellGap;
        const double h = area.height() / rows - kCellGap;
        // The text takes its room from the height alone. In an area of 480 by 470, four columns
        // leave w = 112 and h = 148.7, less about 35 for the text, so the dial is 112; six columns
        // give 72, three about 75 and two about 42.
        double dial = std::min(w, h - kTextLines * fontPixelsFor(std::min(w, h)));
        // On a tie the earlier arrangement stays, and if none has a dial above zero the default of
        // 4 by 3 does.
        if (dial > best.dial) best = {columns, rows, dial};
    }
    best.dial = std::max(best.dial, 10.0);
    return best;
}

// A point at `radius` from the centre, `degrees` clockwise from straight up.
QPointF polar(double radius, double degrees) {
    const double r = degrees * M_PI / 180.0;
    // The cosine is negated because y grows downwards: 0 degrees gives (0, -radius), and 90 gives
    // (radius, 0), to the right.
    return {radius * std::sin(r), -radius * std::cos(r)};
}

QString angleText(double angle) {
    return QString::fromStdString(formatNumber(angle, QLocale::system().decimalPoint().toStdString()) +
                                  std::string(kDegreeSuffix));
}

}  // namespace

BoardView::BoardView(const sim::Board& board, QWidget* parent) : QWidget(parent), board_(board) {
    setAccessibleName(QStringLiteral("Servos"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Every pixel comes from the dials' picture, so nothing beneath needs painting as the horns move.
    setAttribute(Qt::WA_OpaquePaintEvent);
    shown_ = board_.positions();
    setAccessibleDescription(describe());
}

void BoardView::refresh() {
    if (board_.positions() == shown_) return;
    const Grid grid = gridFor(size());
    for (int ch = 0; ch < kChannels; ++ch)
        if (board_.positions()[ch] != shown_[ch]) update(cellRect(grid, ch).toAlignedRect());
    shown_ = board_.positions();
    setAccessibleDescription(describe());
}

QRectF BoardView::cellRect(const Grid& grid, int channel) const {
    const double cellW = double(width()) / grid.columns;
    const double cellH = double(height()) / grid.rows;
    const QRectF cell(channel % grid.columns * cellW, channel / grid.columns * cellH, cellW, cellH);
    return cell.adjusted(kCellGap / 2, kCellGap / 2, -kCellGap / 2, -kCellGap / 2);
}

QString BoardView::numberText(int channel) const {
    return QStringLiteral("%1 \u00B7 %2").arg(shown_[channel]).arg(angleText(shownAngle(channel)));
}

QString BoardView::channelText(int channel) const {
    const std::string& name = profile_.channels[channel].name;
    return name.empty() ? QStringLiteral("Ch %1").arg(channel)
                        : QStringLiteral("Ch %1 %2").arg(channel).arg(QString::fromStdString(name));
}

void BoardView::setRobotProfile(const RobotProfile& profile) {
    if (profile == profile_) return;
    profile_ = profile;
    setAccessibleDescription(describe());
    // The names and limits are part of the dials drawn once.
    background_ = QPixmap();
    update();
}

QString BoardView::describe() const {
    QStringList parts;
    for (int ch = 0; ch < kChannels; ++ch)
        parts << QStringLiteral("%1: %2").arg(channelText(ch), numberText(ch));
    return parts.join(QStringLiteral(", "));
}

void BoardView::paintEvent(QPaintEvent* event) {
    const Grid grid = gridFor(size());
    const double fontPixels = fontPixelsFor(grid.dial);
    // The cards and dials stay as they are while only the horns move: drawn
    // once for the size, then copied, so a step repaints horns and numbers.
    const qreal dpr = devicePixelRatioF();
    if (background_.isNull() || background_.size() != size() * dpr || background_.devicePixelRatio() != dpr ||
        backgroundFont_ != font()) {
        backgroundFont_ = font();
        background_ = QPixmap(size() * dpr);
        background_.setDevicePixelRatio(dpr);
        background_.fill(palette().color(backgroundRole()));
        QPainter dials(&background_);
        dials.setRenderHint(QPainter::Antialiasing);
        // The cards differ only in their captions and the robot's limits: one without limits is
        // drawn once and copied to the others.
        QPixmap plain;
        QPointF plainAt;
        for (int ch = 0; ch < kChannels; ++ch) {
            const QRectF cell = cellRect(grid, ch);
            const ChannelProfile& limits = profile_.channels[ch];
            if (limits.min > 0 || limits.max < kMaxPosition) {
                paintCard(dials, cell, ch, fontPixels);
            } else {
                if (plain.isNull()) {
                    // A pixel of the background around the card, for its antialiased edge.
                    plainAt = QPointF(cell.left() - std::floor(cell.left()) + 1,
                                      cell.top() - std::floor(cell.top()) + 1);
                    plain = QPixmap((cell.size() + QSizeF(3, 3)).toSize() * dpr);
                    plain.setDevicePixelRatio(dpr);
                    plain.fill(palette().color(backgroundRole()));
                    QPainter card(&plain);
                    card.setRenderHint(QPainter::Antialiasing);
                    paintCard(card, QRectF(plainAt, cell.size()), ch, fontPixels);
                }
                dials.drawPixmap(
                    QPointF(std::round(cell.left() - plainAt.x()), std::round(cell.top() - plainAt.y())),
                    plain);
            }
            paintCaption(dials, cell, ch, fontPixels);
        }
    }
    QPainter painter(this);
    // In bands low enough for Qt to copy on this thread: taller ones it spreads over its thread pool,
    // whose waking costs more than the copy.
    constexpr int kBand = 64;
    for (const QRect& r : event->region())
        for (int y = r.top(); y <= r.bottom(); y += kBand) {
            const QRect band(r.left(), y, r.width(), std::min(kBand, r.bottom() + 1 - y));
            painter.drawPixmap(band, background_,
                               QRectF(QPointF(band.topLeft()) * dpr, QSizeF(band.size()) * dpr));
        }
    painter.setRenderHint(QPainter::Antialiasing);
    // Horns that stand alike are drawn once and copied: at start all twelve stand in the middle.
    std::array<bool, kChannels> due{};
    std::array<int, kMaxPosition + 1> standing{};
    for (int ch = 0; ch < kChannels; ++ch) {
        due[ch] = event->rect().intersects(cellRect(grid, ch).toAlignedRect());
        if (due[ch]) ++standing[shown_[ch]];
    }
    std::map<int, QPixmap> copies;
    for (int ch = 0; ch < kChannels; ++ch)
        if (due[ch])
            paintHorn(painter, cellRect(grid, ch), ch, fontPixels,
                      standing[shown_[ch]] > 1 ? &copies[shown_[ch]] : nullptr);
}

namespace {

struct Dial {
    double r = 0;
    QPointF centre;
    QRectF textBox;
};

Dial dialIn(const QRectF& cell, double fontPixels) {
    const double textHeight = kTextLines * fontPixels;
    const double dial = std::min(cell.width(), cell.height() - textHeight) - 8;
    return {std::max(dial / 2, 6.0),
            QPointF(cell.center().x(), cell.top() + 4 + (cell.height() - textHeight - 4) / 2),
            QRectF(cell.left(), cell.bottom() - textHeight, cell.width(), textHeight - 0.3 * fontPixels)};
}

// Dark text on the light cards, whatever the desktop's colours.
const QColor kText(0x20, 0x20, 0x20);

}  // namespace

void BoardView::paintCard(QPainter& painter, const QRectF& cell, int channel, double fontPixels) const {
    painter.setPen(QPen(QColor(0xd4, 0xd4, 0xd4), 1));
    painter.setBrush(QColor(0xfb, 0xfb, 0xfb));
    painter.drawRoundedRect(cell, 6, 6);

    const Dial d = dialIn(cell, fontPixels);
    const double r = d.r;
    painter.save();
    painter.translate(d.centre);

    painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1.5));
    painter.setBrush(QColor(0xf1, 0xf3, 0xf5));
    painter.drawEllipse(QPointF(0, 0), r, r);

    // The sweep the horn can reach, in Qt's angles: counter-clockwise from three o'clock.
    const double sweepR = r * 0.86;
    painter.setPen(QPen(QColor(0xc9, 0xdc, 0xf0), std::max(2.0, r * 0.09), Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(-sweepR, -sweepR, 2 * sweepR, 2 * sweepR), int((90 - kMinAngle) * 16),
                    int(-(kMaxAngle - kMinAngle) * 16));

    // Beyond the robot's limits the sweep is red, with a stroke at each limit.
    const ChannelProfile& limits = profile_.channels[channel];
    const QColor barred(0xc8, 0x30, 0x30);
    painter.setPen(QPen(barred, std::max(2.0, r * 0.09), Qt::SolidLine, Qt::FlatCap));
    const QRectF sweep(-sweepR, -sweepR, 2 * sweepR, 2 * sweepR);
    auto arc = [&](double from, double to) {
        painter.drawArc(sweep, int((90 - from) * 16), int(-(to - from) * 16));
    };
    if (limits.min > 0) arc(kMinAngle, tolvane::angleOf(limits.min));
    if (limits.max < kMaxPosition) arc(tolvane::angleOf(limits.max), kMaxAngle);
    painter.setPen(QPen(barred, 2));
    if (limits.min > 0)
        painter.drawLine(polar(r * 0.7, tolvane::angleOf(limits.min)),
                         polar(r, tolvane::angleOf(limits.min)));
    if (limits.max < kMaxPosition)
        painter.drawLine(polar(r * 0.7, tolvane::angleOf(limits.max)),
                         polar(r, tolvane::angleOf(limits.max)));

    for (double a = kMinAngle; a <= kMaxAngle; a += kTickEvery) {
        const bool middle = a == 0;
        painter.setPen(QPen(middle ? QColor(0x55, 0x55, 0x55) : QColor(0x90, 0x90, 0x90), middle ? 2 : 1));
        painter.drawLine(polar(r * (middle ? 0.74 : 0.8), a), polar(r * 0.95, a));
    }
    painter.restore();
}

void BoardView::paintCaption(QPainter& painter, const QRectF& cell, int channel, double fontPixels) const {
    const Dial d = dialIn(cell, fontPixels);
    QFont font = painter.font();
    font.setPixelSize(int(fontPixels));
    painter.setFont(font);
    painter.setPen(kText);
    painter.drawText(
        QRectF(d.textBox.left(), d.textBox.top(), d.textBox.width(), d.textBox.height() / 2),
        Qt::AlignCenter | Qt::TextSingleLine,
        QFontMetrics(font).elidedText(channelText(channel), Qt::ElideRight, int(d.textBox.width())));
}

namespace {

// A curved shape as straight edges, so that drawing it needs no flattening of its arcs.
QPainterPath flattened(const QPainterPath& path) {
    QPainterPath flat;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) flat.addPolygon(polygon);
    flat.setFillRule(path.fillRule());
    return flat;
}

}  // namespace

const std::vector<BoardView::HornPiece>& BoardView::hornFor(double r) const {
    if (r == hornRadius_) return horn_;
    hornRadius_ = r;
    const double hub = r * 0.2;
    const double tip = r * 0.09;
    const double reach = r * 0.72;
    QPainterPath horn;
    horn.moveTo(-hub, 0);
    horn.lineTo(-tip, -reach);
    horn.arcTo(QRectF(-tip, -reach - tip, 2 * tip, 2 * tip), 180, -180);
    horn.lineTo(hub, 0);
    horn.arcTo(QRectF(-hub, -hub, 2 * hub, 2 * hub), 0, -180);
    horn.closeSubpath();
    const QPen edge(QColor(0x1d, 0x4f, 0x8c), 1.2);
    QPainterPathStroker stroker(edge);
    auto disc = [](QPointF centre, double radius) {
        QPainterPath path;
        path.addEllipse(centre, radius, radius);
        return path;
    };
    // Each horn is drawn as it moves: its arcs are made straight edges once for the dial's size.
    horn_.clear();
    horn_.push_back({flattened(horn), QColor(0x2f, 0x6d, 0xb5)});
    horn_.push_back({flattened(stroker.createStroke(horn)), edge.color()});
    for (double at : {0.4, 0.53, 0.66})
        horn_.push_back({flattened(disc(QPointF(0, -r * at), r * 0.03)), QColor(0xff, 0xff, 0xff, 0xd0)});
    horn_.push_back({flattened(disc(QPointF(0, 0), hub * 0.55)), QColor(0x24, 0x3a, 0x55)});
    horn_.push_back({flattened(disc(QPointF(0, 0), hub * 0.2)), QColor(0xa0, 0xa8, 0xb2)});
    return horn_;
}

void BoardView::paintHorn(QPainter& painter, const QRectF& cell, int channel, double fontPixels,
                          QPixmap* copy) const {
    const Dial d = dialIn(cell, fontPixels);
    if (!copy) {
        painter.save();
        painter.translate(d.centre);
        painter.rotate(shownAngle(channel));
        for (const HornPiece& piece : hornFor(d.r)) painter.fillPath(piece.shape, piece.colour);
        painter.restore();
    } else {
        // A square about the hub that the horn stays within at any angle, with room for its edge.
        const double half = std::ceil(d.r * 0.81) + 2;
        if (copy->isNull()) {
            const qreal dpr = painter.device()->devicePixelRatioF();
            *copy = QPixmap(QSizeF(2 * half * dpr, 2 * half * dpr).toSize());
            copy->setDevicePixelRatio(dpr);
            copy->fill(Qt::transparent);
            QPainter horn(copy);
            horn.setRenderHint(QPainter::Antialiasing);
            horn.translate(half, half);
            horn.rotate(shownAngle(channel));
            for (const HornPiece& piece : hornFor(d.r)) horn.fillPath(piece.shape, piece.colour);
        }
        painter.drawPixmap(QPointF(std::round(d.centre.x() - half), std::round(d.centre.y() - half)), *copy);
    }

    QFont font = painter.font();
    font.setPixelSize(int(fontPixels));
    painter.setFont(font);
    painter.setPen(kText);
    painter.drawText(
        QRectF(d.textBox.left(), d.textBox.center().y(), d.textBox.width(), d.textBox.height() / 2),
        Qt::AlignCenter, numberText(channel));
}

}  // namespace tolvane::gui
