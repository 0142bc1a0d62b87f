/*
 * Draws common controls as axis-aligned rectangles in the palette's colours, and hands whatever it
 * does not recognise to the base style. Qt enters through the style's draw calls; sliders and
 * scroll bars go on to paintSlider and paintScrollBar, which ask the style back for the geometry
 * of their parts. frameRect and fillInBands do the shared edge and fill work. The icons come from
 * two small engines, each owned by the QIcon that wraps it. One style object, made on first use by
 * theStyle, serves both install and applyTo, and it needs a living QApplication.
 */
#include "gui/plain_shapes_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QIconEngine>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionProgressBar>
#include <QStyleOptionSlider>
#include <algorithm>

namespace tolvane::gui {

namespace {

// A push button's or check box's edge: the highlight while it has the focus.
void controlFrame(QPainter* painter, const QStyleOption* option) {
    const QPalette& pal = option->palette;
    // darker(150) divides the brightness by 1.5 and darker(125) by 1.25, so a disabled control
    // keeps an edge, but a fainter one.
    const QColor outline =
        pal.color(QPalette::Window).darker(option->state & QStyle::State_Enabled ? 150 : 125);
    frameRect(painter, option->rect,
              option->state & QStyle::State_HasFocus ? pal.color(QPalette::Highlight) : outline);
}

// Paints from back to front: tick marks, track, filled part, barred bands, track edge and last the
// handle, so a later part may cover an earlier one. Ticks and bands turn a value into a pixel by
// the same sum, which must stay the same in both or the bands would drift away from the ticks.
void paintSlider(const QStyle* style, const QStyleOptionSlider* s, QPainter* painter, const QWidget* widget) {
    const QPalette& pal = s->palette;
    const bool enabled = s->state & QStyle::State_Enabled;
    const bool vertical = s->orientation == Qt::Vertical;
    const QRect groove = style->subControlRect(QStyle::CC_Slider, s, QStyle::SC_SliderGroove, widget);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, s, QStyle::SC_SliderHandle, widget);
    const QColor outline = pal.color(QPalette::Window).darker(150);

    if (s->subControls & QStyle::SC_SliderTickmarks && s->tickPosition != QSlider::NoTicks) {
        // Without a tick interval the page step serves, but at least 1: a step of 0 would never
        // end the loop below.
        const int interval = s->tickInterval > 0 ? s->tickInterval : std::max(1, s->pageStep);
        const int length = style->pixelMetric(QStyle::PM_SliderLength, s, widget);
        const int available = style->pixelMetric(QStyle::PM_SliderSpaceAvailable, s, widget);
        const QColor tick = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        for (int v = s->minimum; v <= s->maximum; v += interval) {
            // sliderPositionFromValue gives where the handle starts, so half its length is added
            // to reach its middle. With a range of 0 to 100, 200 pixels of travel and a handle 16
            // long, the value 50 lands at 100 + 8 = 108.
            const int at =
                QStyle::sliderPositionFromValue(s->minimum, s->maximum, v, available, s->upsideDown) +
                length / 2;
            if (vertical) {
                const int y = s->rect.top() + at;
                // A tick is 4 pixels long and stands clear of the groove, with 2 pixels left free
                // between them on either side.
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
    // The track is centred across the groove and runs its full length, however thick the style
    // makes the groove.
    QRect track = vertical
                      ? QRect(groove.center().x() - thickness / 2, groove.top(), thickness, groove.height())
                      : QRect(groove.left(), groove.center().y() - thickness / 2, groove.width(), thickness);
    painter->fillRect(track, pal.color(QPalette::Window).darker(115));
    // upsideDown means the minimum at the bottom (or on the right): the filled part runs from the handle to
    // it.
    QRect filled = track;
    // These setters move one edge and leave the opposite one in place, so the rectangle shrinks to
    // the part between the handle's middle and the minimum's end.
    if (vertical)
        s->upsideDown ? filled.setTop(handle.center().y()) : filled.setBottom(handle.center().y());
    else
        s->upsideDown ? filled.setLeft(handle.center().x()) : filled.setRight(handle.center().x());
    painter->fillRect(filled, enabled ? pal.color(QPalette::Highlight) : outline);
    // Where the robot's limits keep the user out, the track is struck through in red.
    if (widget) {
        // The limits arrive as dynamic properties of the widget. A missing one falls back to the
        // slider's own end, so no band is drawn on that side; a bandMinimum below the range is
        // raised to the range's start.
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
            // An upside-down slider puts larger values at smaller offsets, so the two ends are
            // sorted before a length is taken from them. Both end pixels belong to the band, hence
            // the + 1.
            const int a = std::min(at(from), at(to));
            const int b = std::max(at(from), at(to));
            if (vertical)
                painter->fillRect(track.left() - 2, s->rect.top() + a, track.width() + 4, b - a + 1, barred);
            else
                painter->fillRect(s->rect.left() + a, track.top() - 2, b - a + 1, track.height() + 4, barred);
        };
        // The limits themselves stay allowed, so the bands stop one value short of them. With a
        // range of 0 to 1000 and limits of 200 and 800, the bars cover 0 to 199 and 801 to 1000.
        if (bandMin > s->minimum) bar(s->minimum, bandMin - 1);
        if (bandMax < s->maximum) bar(bandMax + 1, s->maximum);
    }
    // Drawn after the fills, which reach the track's outermost pixels and would otherwise hide
    // this edge.
    frameRect(painter, track, outline);

    // State_Sunken says only that some part is held; the handle must also be the active part
    // before it is darkened.
    const bool pressed = s->state & QStyle::State_Sunken && s->activeSubControls & QStyle::SC_SliderHandle;
    const QColor face = pal.color(QPalette::Button);
    painter->fillRect(handle.adjusted(1, 1, -1, -1), pressed ? face.darker(120) : face);
    frameRect(painter, handle, enabled ? pal.color(QPalette::Dark) : outline);
    if (s->state & QStyle::State_HasFocus)
        frameRect(painter, handle.adjusted(2, 2, -2, -2), pal.color(QPalette::Highlight));
}

// A title bar button's glyph in the text colour: a cross for close, two frames for float.
class TitleGlyph : public QIconEngine {
public:
    explicit TitleGlyph(bool close) : close_(close) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // Looked up at each paint rather than stored, so a glyph painted after a palette change
        // takes the new colour.
        const QPalette pal = QApplication::palette();
        const QColor ink =
            pal.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
        // The glyph takes two thirds of the shorter side, centred. A 16 by 16 rectangle at the
        // origin gives a side of 10 and a box from pixel 2 to 11 both ways.
        const int side = std::min(rect.width(), rect.height()) * 2 / 3;
        const QRect box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        painter->save();
        if (close_) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(ink, 1.4));
            // bottomRight() is the last pixel inside the box, so one is added to bring the stroke
            // to the box's outer corner.
            painter->drawLine(QPointF(box.topLeft()), QPointF(box.bottomRight()) + QPointF(1, 1));
            painter->drawLine(QPointF(box.left(), box.bottom() + 1), QPointF(box.right() + 1, box.top()));
        } else {
            // Each frame is three quarters of the box, one in the top right corner and one in the
            // bottom left, so they overlap. In the box from 2 to 11 they are 7 wide and cover 5 to
            // 11 and 2 to 8 across.
            const int part = side * 3 / 4;
            frameRect(painter, QRect(box.right() + 1 - part, box.top(), part, part), ink);
            frameRect(painter, QRect(box.left(), box.bottom() + 1 - part, part, part), ink);
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new pixmap holds undefined pixels; clearing it lets the button's background show round
        // the glyph.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new TitleGlyph(close_); }

private:
    bool close_;
};

// The base style's icon, read only when it is first drawn.
class DeferredIcon : public QIconEngine {
public:
    // The base style is not owned here and must outlive the icon, since it may be asked long after
    // this.
    DeferredIcon(const QStyle* base, QStyle::StandardPixmap icon) : base_(base), icon_(icon) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return real().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return real().actualSize(size, mode, state);
    }
    // The copy starts without the loaded icon and reads it for itself when needed.
    QIconEngine* clone() const override { return new DeferredIcon(base_, icon_); }

private:
    const QIcon& real() {
        // A null icon stands for one not read yet. Should the base style return a null icon, it is
        // asked again at the next call.
        if (real_.isNull()) real_ = base_->standardIcon(icon_);
        return real_;
    }

    const QStyle* base_;
    QStyle::StandardPixmap icon_;
    QIcon real_;
};

// Makes the style at the first call and returns the same object after that. The application must
// exist by then: the constructor asks it for the name of its current style, and it becomes the
// parent.
PlainShapesStyle* theStyle() {
    // Owned by the application, which every widget of the program goes before.
    static PlainShapesStyle* const style = [] {
        auto* s = new PlainShapesStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

// The groove is filled first over the whole rectangle, then slider and buttons go on top, each
// only if the option's subControls name it.
void paintScrollBar(const QStyle* style, const QStyleOptionSlider* s, QPainter* painter,
                    const QWidget* widget) {
    const QPalette& pal = s->palette;
    const bool enabled = s->state & QStyle::State_Enabled;
    const bool horizontal = s->orientation == Qt::Horizontal;
    const QColor outline = pal.color(QPalette::Window).darker(140);
    const QColor face = pal.color(QPalette::Button);
    // A scroll bar can be hundreds of rows high, so groove and slider are filled in bands; the
    // small buttons further down are not.
    fillInBands(*painter, s->rect, pal.color(QPalette::Window).darker(108));
    // True only for the part being held, so pressing an arrow button does not darken the slider.
    auto pressed = [s](QStyle::SubControl part) {
        return s->state & QStyle::State_Sunken && s->activeSubControls & part;
    };
    // With nothing to scroll the range is empty, and no slider is drawn on the groove.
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
        // A style may give a button no room, and frameRect would still leave strips for an empty
        // rectangle.
        if (r.isEmpty()) continue;
        painter->fillRect(r.adjusted(1, 1, -1, -1), pressed(b.part) ? face.darker(120) : face);
        frameRect(painter, r, outline);
        // Copies just the QStyleOption part, with its state and palette, so the rectangle can be
        // changed without touching the caller's option.
        QStyleOption arrow = *s;
        arrow.rect = r.adjusted(3, 3, -3, -3);
        // PlainShapesStyle::drawPrimitive has no case for arrows, so the base style draws them
        // inside the shrunken rectangle.
        style->drawPrimitive(b.arrow, &arrow, painter, widget);
    }
}

}  // namespace

// right() and bottom() are the last pixels inside the rectangle: with a left of 10 and a width of
// 20 the right strip is at 29. The strips share their corners, so a translucent colour would come
// out denser there.
void frameRect(QPainter* painter, const QRect& r, const QColor& colour) {
    painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

void fillInBands(QPainter& painter, const QRect& rect, const QColor& colour) {
    // Qt fills on its thread pool from about a hundred rows on, for fills it
    // does not copy straight (translucent colours, antialiasing, transforms).
    constexpr int kBand = 64;
    // The bands meet without overlapping, so even a translucent colour is laid on once. A height
    // of 150 gives bands of 64, 64 and 22 rows. An empty rectangle has its bottom above its top,
    // and the loop does not run.
    for (int y = rect.top(); y <= rect.bottom(); y += kBand)
        painter.fillRect(QRect(rect.left(), y, rect.width(), std::min(kBand, rect.bottom() + 1 - y)), colour);
}

// Given a name, QProxyStyle creates a base style of its own. Given the application's style object
// it would take ownership of that instead. This has to run before install, while the application's
// style is still the one to build on.
PlainShapesStyle::PlainShapesStyle() : QProxyStyle(QApplication::style()->name()) {}

// A control is painted here only if its option really is a QStyleOptionSlider; a failed cast falls
// through to the base style, as other controls do.
void PlainShapesStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const {
    if (control == CC_Slider)
        if (const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            painter->save();
            // The rectangles lie on whole pixels and need no smoothing. The save and restore
            // around this give the caller its own render hints back.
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
        // An untitled box without a check box needs only the margin. Otherwise the taller of
        // indicator and text is kept free as well: 14 and 16 pixels give 16 + 3 = 19. If the
        // widget is no group box, that room is kept too.
        const int top = box && !box->isCheckable() && box->title().isEmpty()
                            ? kTopMargin
                            : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                       option->fontMetrics.height()) +
                                  kTopMargin;
        frameRect(painter, option->rect.adjusted(0, top, -1, -1),
                  option->palette.color(QPalette::Window).darker(140));
        return;
    }
    // The window has two dozen text boxes: a square frame each, not Fusion's antialiased rounded one.
    if (element == PE_PanelLineEdit && option->rect.height() <= 40) {
        // Panels of more than 40 rows do not get here and keep the base style's frame.
        const QPalette& pal = option->palette;
        painter->fillRect(option->rect.adjusted(1, 1, -1, -1), pal.color(QPalette::Base));
        const bool focused = option->state & State_HasFocus;
        frameRect(painter, option->rect,
                  focused ? pal.color(QPalette::Highlight) : pal.color(QPalette::Window).darker(140));
        return;
    }
    // Some twenty buttons show at start: square ones, not Fusion's antialiased rounded ones.
    if (element == PE_PanelButtonCommand) {
        const QPalette& pal = option->palette;
        const bool enabled = option->state & State_Enabled;
        // State_On is a toggle button that is switched on, drawn like one held down. This is
        // tested before hovering, so a held button stays dark under the mouse.
        const bool down = option->state & (State_Sunken | State_On);
        QColor face = pal.color(QPalette::Button);
        if (down)
            face = face.darker(115);
        else if (enabled && option->state & State_MouseOver)
            face = face.lighter(104);
        painter->fillRect(option->rect.adjusted(1, 1, -1, -1), face);
        controlFrame(painter, option);
        return;
    }
    // The chart's legend alone has two dozen: a square box, not Fusion's gradient filled one.
    if (element == PE_IndicatorCheckBox) {
        const QPalette& pal = option->palette;
        const bool enabled = option->state & State_Enabled;
        const QRect& r = option->rect;
        const QColor base = enabled ? pal.color(QPalette::Base) : pal.color(QPalette::Window);
        painter->fillRect(r.adjusted(1, 1, -1, -1), option->state & State_Sunken ? base.darker(110) : base);
        controlFrame(painter, option);
        const QColor ink = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        // The mark keeps 3 pixels from the box's edge. In a 13 by 13 box at the origin it spans 3
        // to 10, and the tick runs from (3, 6.5) down to about (5.7, 9.5) and up to (10, 3.5).
        const QRectF mark = QRectF(r).adjusted(3, 3, -3, -3);
        // The half-checked state comes first and shows as a flat bar 2 pixels high, never together
        // with a tick.
        if (option->state & State_NoChange) {
            painter->fillRect(QRectF(mark.left(), mark.center().y() - 1, mark.width(), 2), ink);
        } else if (option->state & State_On) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF tick[] = {{mark.left(), mark.center().y()},
                                    {mark.left() + mark.width() * 0.38, mark.bottom() - 0.5},
                                    {mark.right(), mark.top() + 0.5}};
            painter->drawPolyline(tick, 3);
            painter->restore();
        }
        return;
    }
    // Fusion draws these as lines, which Qt spreads over its thread pool as soon as a tool bar shows.
    if (element == PE_IndicatorToolBarSeparator) {
        const QRect& r = option->rect;
        const QColor line = option->palette.color(QPalette::Window).darker(125);
        // State_Horizontal describes the tool bar, not the line: a horizontal bar gets an upright
        // separator, 2 pixels short at both ends.
        if (option->state & State_Horizontal)
            painter->fillRect(QRect(r.center().x(), r.top() + 2, 1, r.height() - 4), line);
        else
            painter->fillRect(QRect(r.left() + 2, r.center().y(), r.width() - 4, 1), line);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void PlainShapesStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    // The cast gives null for options that are not a progress bar's; plain is then false and the
    // element passes on.
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    // A busy bar (no range) and an upright one keep the base style's look.
    const bool plain = bar && bar->maximum > bar->minimum && (bar->state & State_Horizontal);
    if (plain && element == CE_ProgressBarGroove) {
        painter->fillRect(bar->rect, bar->palette.color(QPalette::Base));
        frameRect(painter, bar->rect, bar->palette.color(QPalette::Window).darker(140));
        return;
    }
    if (plain && element == CE_ProgressBarContents) {
        const QRect inside = bar->rect.adjusted(1, 1, -1, -1);
        // plain already demands a range above zero, so this cannot divide by zero. Progress
        // outside the range is clamped: after a reset QProgressBar holds a value below its
        // minimum, which gives an empty bar. At 50 in a range of 0 to 200, with 98 pixels inside,
        // 0.25 * 98 = 24.5 is cut to 24.
        const double done = double(bar->progress - bar->minimum) / double(bar->maximum - bar->minimum);
        const int width = int(inside.width() * std::clamp(done, 0.0, 1.0));
        QRect filled(inside.topLeft(), QSize(width, inside.height()));
        // An inverted bar grows from the right, so the same width is moved to the other end.
        if (bar->invertedAppearance) filled.moveRight(inside.right());
        if (width > 0) painter->fillRect(filled, bar->palette.color(QPalette::Highlight));
        return;
    }
    if (element == CE_ToolBar) {
        // The window's colour with a shadow line where it meets what it sits on.
        const QRect& r = option->rect;
        painter->fillRect(r, option->palette.color(QPalette::Window));
        const QColor shadow = option->palette.color(QPalette::Window).darker(115);
        if (option->state & State_Horizontal)
            painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), shadow);
        else
            painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), shadow);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QIcon PlainShapesStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const {
    switch (icon) {
        case SP_TitleBarCloseButton:
        case SP_DockWidgetCloseButton:
            // QIcon takes ownership of the engine it is given.
            return QIcon(new TitleGlyph(true));
        case SP_TitleBarNormalButton:
            return QIcon(new TitleGlyph(false));
        // The menu bar's button for menus that do not fit: seldom seen, made at start.
        case SP_ToolBarHorizontalExtensionButton:
        case SP_ToolBarVerticalExtensionButton:
            // It must be the base style that is asked later, not this one: this method would
            // answer with another DeferredIcon, and drawing would never reach a real icon.
            return QIcon(new DeferredIcon(baseStyle(), icon));
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
    }
}

void PlainShapesStyle::install() { QApplication::setStyle(theStyle()); }

// Covers only widgets that exist below root at the time of the call, not root itself or ones added
// later. Push buttons, text boxes and check boxes are passed over, so their plain shapes appear
// only after install.
void PlainShapesStyle::applyTo(QWidget* root) {
    PlainShapesStyle* style = theStyle();
    // After install the widgets use this style already.
    if (QApplication::style() == style) return;
    // A widget does not take ownership of a style set on it, so the one object can be shared by
    // them all.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (qobject_cast<QSlider*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QScrollBar*>(w))
            w->setStyle(style);
}

}  // namespace tolvane::gui
