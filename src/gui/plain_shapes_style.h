#pragma once

#include <QProxyStyle>

namespace tolvane::gui {

// The application's style, but sliders, scroll bars and group box frames drawn
// as plain rectangles. Qt spreads every antialiased fill of more than about a hundred
// rows over its thread pool; the tall rounded shapes of Fusion's sliders and
// frames took ten times as long that way as one thread needs, most of the
// window's first painting.
// Fills a rectangle in bands low enough to stay on the painting thread.
void fillInBands(QPainter& painter, const QRect& rect, const QColor& colour);

class PlainShapesStyle : public QProxyStyle {
public:
    PlainShapesStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

    // Gives every slider, scroll bar and group box in `root` this style (one for the whole program).
    static void applyTo(QWidget* root);
};

}  // namespace tolvane::gui
