#include "gui/plain_shapes_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QScrollBar>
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
    frameRect(painter, track, outline);

    const bool pressed = s->state & QStyle::State_Sunken && s->activeSubControls & QStyle::SC_SliderHandle;
    const QColor face = pal.color(QPalette::Button);
    painter->fillRect(handle.adjusted(1, 1, -1, -1), pressed ? face.darker(120) : face);
    frameRect(painter, handle, enabled ? pal.color(QPalette::Dark) : outline);
    if (s->state & QStyle::State_HasFocus)
        frameRect(painter, handle.adjusted(2, 2, -2, -2), pal.color(QPalette::Highlight));
}

void paintScrollBar(const QStyle* style, const QStyleOptionSlider* s, QPainter* painter,
                    const QWidget* widget) {
    const QPalette& pal = s->palette;
    const bool enabled = s->state & QStyle::State_Enabled;
    const bool horizontal = s->orientation == Qt::Horizontal;
    const QColor outline = pal.color(QPalette::Window).darker(140);
    const QColor face = pal.color(QPalette::Button);
    fillInBands(*painter, s->rect, pal.color(QPalette::Window).darker(108));
    auto pressed = [s](QStyle::SubControl part) {
        return s->state & QStyle::State_Sunken && s->activeSubControls & part;
    };
    if (s->subControls & QStyle::SC_ScrollBarSlider && s->maximum > s->minimum) {
        const QRect slider =
            style->subControlRect(QStyle::CC_ScrollBar, s, QStyle::SC_ScrollBarSlider, widget);
        fillInBands(*painter, slider.adjusted(1, 1, -1, -1),
                    pressed(QStyle::SC_ScrollBarSlider) ? face.darker(120) : face);
        frameRect(painter, slider, enabled ? pal.color(QPalette::Dark) : outline);
    }
    const struct {
        QStyle::SubControl part;
        QStyle::PrimitiveElement arrow;
    } buttons[] = {
        {QStyle::SC_ScrollBarSubLine,
         horizontal ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp},
        {QStyle::SC_ScrollBarAddLine,
         horizontal ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown},
    };
    for (const auto& b : buttons) {
        if (!(s->subControls & b.part)) continue;
        const QRect r = style->subControlRect(QStyle::CC_ScrollBar, s, b.part, widget);
        if (r.isEmpty()) continue;
        painter->fillRect(r.adjusted(1, 1, -1, -1), pressed(b.part) ? face.darker(120) : face);
        frameRect(painter, r, outline);
        QStyleOption arrow = *s;
        arrow.rect = r.adjusted(3, 3, -3, -3);
        style->drawPrimitive(b.arrow, &arrow, painter, widget);
    }
}

}  // namespace

void fillInBands(QPainter& painter, const QRect& rect, const QColor& colour) {
    // Qt fills on its thread pool from about a hundred rows on, for fills it
    // does not copy straight (translucent colours, antialiasing, transforms).
    constexpr int kBand = 64;
    for (int y = rect.top(); y <= rect.bottom(); y += kBand)
        painter.fillRect(QRect(rect.left(), y, rect.width(), std::min(kBand, rect.bottom() + 1 - y)), colour);
}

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
    if (control == CC_ScrollBar)
        if (const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            paintScrollBar(this, s, painter, widget);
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
        if (qobject_cast<QSlider*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QScrollBar*>(w))
            w->setStyle(style);
}

}  // namespace tolvane::gui
