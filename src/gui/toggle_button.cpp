/*
 * Paints a checkable button from its on, enabled and pressed states, back to front: fill, frame,
 * caption, then the focus rectangle.
 */
#include "gui/toggle_button.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "gui/plain_shapes_style.h"

namespace tolvane::gui {

ToggleButton::ToggleButton(QWidget* parent) : QPushButton(parent) { setCheckable(true); }

void ToggleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Disabled, it still shows that it is on (a dialog is open, a transfer runs), only paler.
    const bool on = isChecked();
    const QColor fill = on ? (isEnabled() ? kOnColor : kOnColor.lighter(135))
                           : (isEnabled() ? QColor(0xe6, 0xe6, 0xe6) : QColor(0xf0, 0xf0, 0xf0));
    const QColor edge = on ? QColor(0x2a, 0x7a, 0x40) : QColor(0x7a, 0x7a, 0x7a);
    // Square as the other buttons.
    const QRect r = rect();
    // The outermost pixel is left to the frame; pressed, fill and frame both darken, by different
    // amounts.
    painter.fillRect(r.adjusted(1, 1, -1, -1), isDown() ? fill.darker(110) : fill);
    frameRect(&painter, r, isDown() ? edge.darker(130) : edge);
    painter.setPen(on             ? QColor(Qt::white)
                   : !isEnabled() ? QColor(0x9a, 0x9a, 0x9a)
                                  : palette().color(QPalette::ButtonText));
    // The margins keep a wrapped caption off the frame.
    painter.drawText(rect().adjusted(6, 2, -6, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        // initFrom() sets the rectangle to the whole widget, so the inset one is assigned after
        // it.
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}  // namespace tolvane::gui
