#include "gui/plain_shapes_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionSlider>
#include <algorithm>

namespace tolvane::gui {

namespace {

// Only solid, axis-aligned rectangles: Qt fills those directly, without spans.
void frameRect(QPainter* painter, const QRect& r, const QColor& colour) {
    painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

void paintSlider(const QStyle* style, const QStyleOptionSlider* s, QPainter* painter, const QWidget* widget) {
    const QPalette& pal = s->palette;
    const bool enabled = s->state & QStyle::State_Enabled;
    const bool vertical = s->orientation == Qt::Vertical;
    const QRect groove = style->subControlRect(QStyle::CC_Slider, s, QStyle::SC_SliderGroove, widget);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, s, QStyle::SC_SliderHandle, widget);
    const QColor outline = pal.color(QPalette::Window).darker(150);

    if (s->subControls & QStyle::SC_SliderTickmarks && s->tickPosition != QSlider::NoTicks) {
        const int interval = s->tickInterval > 0 ? s->tickInterval : std::max(1, s->pageStep);
        const int length = style->pixelMetric(QStyle::PM_SliderLength, s, widget);
        const int available = style->pixelMetric(QStyle::PM_SliderSpaceAvailable, s, widget);
        const QColor tick = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        for (int v = s->minimum; v <= s->maximum; v += interval) {
            const int at =
                QStyle::sliderPositionFromValue(s->minimum, s->maximum, v, available, s->upsideDown) +
                length / 2;
            if (vertical) {
                const int y = s->rect.top() + at;
                if (s->tickPosition & QSlider::TicksLeft) painter->fillRect(groove.left() - 6, y, 4, 1, tick);
                if (s->tickPosition & QSlider::TicksRight)
                    painter->fillRect(groove.right() + 3, y, 4, 1, tick);
            } else {
                const int x = s->rect.left() + at;
                if (s->tickPosition & QSlider::TicksAbove) painter->fillRect(x, groove.top() - 6, 1, 4, tick);
                if (s->tickPosition & QSlider::TicksBelow)
                    painter->fillRect(x, groove.bottom() + 3, 1, 4, tick);
            }
        }
    }

    // A thin track, filled with the highlight from the handle to its end as Fusion fills it.
    const int thickness = 5;
    QRect track = vertical
                      ? QRect(groove.center().x() - thickness / 2, groove.top(), thickness, groove.height())
                      : QRect(groove.left(), groove.center().y() - thickness / 2, groove.width(), thickness);
    painter->fillRect(track, pal.color(QPalette::Window).darker(115));
    // upsideDown means the minimum at the bottom (or on the right): the filled part runs from the handle to
    // it.
    QRect filled = track;
    if (vertical)
        s->upsideDown ? filled.setTop(handle.center().y()) : filled.setBottom(handle.center().y());
    else
        s->upsideDown ? filled.setLeft(handle.center().x()) : filled.setRight(handle.center().x());
    painter->fillRect(filled, enabled ? pal.color(QPalette::Highlight) : outline);
    // Where the robot's limits keep the user out, the track is struck through in red.
    if (widget) {
        const int bandMin = widget->property("bandMinimum").isValid()
                                ? std::max(s->minimum, widget->property("bandMinimum").toInt())
                                : s->minimum;
        const int bandMax = widget->property("bandMaximum").isValid()
                                ? std::min(s->maximum, widget->property("bandMaximum").toInt())
                                : s->maximum;
        const int length = style->pixelMetric(QStyle::PM_SliderLength, s, widget);
        const int available = style->pixelMetric(QStyle::PM_SliderSpaceAvailable, s, widget);
        auto at = [&](int v) {
            return QStyle::sliderPositionFromValue(s->minimum, s->maximum, v, available, s->upsideDown) +
                   length / 2;
        };
        const QColor barred = enabled ? QColor(0xc8, 0x30, 0x30) : outline;
        auto bar = [&](int from, int to) {
            const int a = std::min(at(from), at(to));
            const int b = std::max(at(from), at(to));
            if (vertical)
                painter->fillRect(track.left() - 2, s->rect.top() + a, track.width() + 4, b - a + 1, barred);
            else
                painter->fillRect(s->rect.left() + a, track.top() - 2, b - a + 1, track.height() + 4, barred);
        };
        if (bandMin > s->minimum) bar(s->minimum, bandMin - 1);
        if (bandMax < s->maximum) bar(bandMax + 1, s->maximum);
    }
    frameRect(painter, track, outline);

    const bool pressed = s->state & QStyle::State_Sunken && s->activeSubControls & QStyle::SC_SliderHandle;
    const QColor face = pal.color(QPalette::Button);
    painter->fillRect(handle.adjusted(1, 1, -1, -1), pressed ? face.darker(120) : face);
    frameRect(painter, handle, enabled ? pal.color(QPalette::Dark) : outline);
    if (s->state & QStyle::State_HasFocus)
        frameRect(painter, handle.adjusted(2, 2, -2, -2), pal.color(QPalette::Highlight));
}

}  // namespace

PlainShapesStyle::PlainShapesStyle() : QProxyStyle(QApplication::style()->name()) {}

void PlainShapesStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const {
    if (control == CC_Slider)
        if (const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            paintSlider(this, s, painter, widget);
            painter->restore();
            return;
        }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void PlainShapesStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    if (element == PE_FrameGroupBox) {
        // Below the title, where Fusion puts its frame.
        constexpr int kTopMargin = 3;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const int top = box && !box->isCheckable() && box->title().isEmpty()
                            ? kTopMargin
                            : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                       option->fontMetrics.height()) +
                                  kTopMargin;
        frameRect(painter, option->rect.adjusted(0, top, -1, -1),
                  option->palette.color(QPalette::Window).darker(140));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void PlainShapesStyle::applyTo(QWidget* root) {
    // Owned by the application, which every widget of the program goes before.
    static PlainShapesStyle* const style = [] {
        auto* s = new PlainShapesStyle;
        s->setParent(qApp);
        return s;
    }();
    for (QWidget* w : root->findChildren<QWidget*>())
        if (qobject_cast<QSlider*>(w) || qobject_cast<QGroupBox*>(w)) w->setStyle(style);
}

}  // namespace tolvane::gui
