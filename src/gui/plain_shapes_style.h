#pragma once

#include <QProxyStyle>

namespace tolvane::gui {

// The application's style, but sliders, scroll bars, group box frames, push
// buttons, check boxes, tool bars and progress bars drawn as plain rectangles. Qt spreads every
// antialiased fill of more than about a hundred rows over its thread pool; the
// tall rounded shapes of Fusion's sliders and frames took ten times as long
// that way as one thread needs, most of the window's first painting.

class PlainShapesStyle : public QProxyStyle {
public:
    PlainShapesStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    // Progress bars and tool bars too: Fusion draws their stripes and edges as lines.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    // A dock's float and close buttons are drawn as plain lines: the base
    // style reads them from image files, which loads every image format there
    // is as soon as a dock is made.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Gives every slider, scroll bar and group box in `root` this style (one for the whole program).
    static void applyTo(QWidget* root);
    // Makes it the style of the whole application, before its first widget.
    static void install();
};

// A frame of one pixel just inside `r`, as solid, axis-aligned rectangles: Qt
// fills those directly, without spans.
void frameRect(QPainter* painter, const QRect& r, const QColor& colour);

// Fills `rect` in bands of at most 64 rows: Qt hands a fill of more rows to its
// thread pool and waits for it, which costs far more than the fill.
void fillInBands(QPainter& painter, const QRect& rect, const QColor& colour);

}  // namespace tolvane::gui
