/*
 * Presents a read-only line edit to assistive technology as text that can be read and measured. Qt
 * asks the installed factory for an interface, and the factory supplies this class for read-only
 * line edits. Nothing is cached here: each query reads the box's current text, font and alignment,
 * and the geometry methods share textLeft() as their origin.
 */
#include "gui/read_only_text_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

namespace tolvane::gui {

ReadOnlyTextAccessible::ReadOnlyTextAccessible(QLineEdit* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {}

QLineEdit* ReadOnlyTextAccessible::box() const { return static_cast<QLineEdit*>(widget()); }

QString ReadOnlyTextAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return box()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State ReadOnlyTextAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // The base class fills in the general flags, such as focus; these three are then set over
    // them.
    state.readOnly = true;
    state.editable = false;
    state.selectableText = true;
    return state;
}

void* ReadOnlyTextAccessible::interface_cast(QAccessible::InterfaceType t) {
    // A text to read, and no editable text to write.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void ReadOnlyTextAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

// Offsets are clamped and a negative end means the end of the text. For "Echo", (0, -1) gives
// "Echo", (2, 99) gives "ho" and (3, 1) gives an empty string.
QString ReadOnlyTextAccessible::text(int startOffset, int endOffset) const {
    const QString all = box()->text();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = std::clamp(endOffset < 0 ? int(all.size()) : endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int ReadOnlyTextAccessible::characterCount() const { return int(box()->text().size()); }

// Centred text 40 wide in an inner area that starts at 2 and is 100 wide starts at 2 + 60 / 2 =
// 32.
int ReadOnlyTextAccessible::textLeft() const {
    const QLineEdit* b = box();
    const QRect inside = b->contentsRect().marginsRemoved(b->textMargins());
    const int width = b->fontMetrics().horizontalAdvance(b->text());
    if (b->alignment() & Qt::AlignHCenter) return inside.left() + (inside.width() - width) / 2;
    if (b->alignment() & Qt::AlignRight) return inside.right() - width;
    return inside.left();
}

QRect ReadOnlyTextAccessible::characterRect(int offset) const {
    const QString all = box()->text();
    if (offset < 0 || offset >= all.size()) return {};
    const QFontMetrics metrics = box()->fontMetrics();
    // The width of the text before the character gives its left edge.
    const int left = textLeft() + metrics.horizontalAdvance(all.left(offset));
    const QRect local(left, (box()->height() - metrics.height()) / 2,
                      metrics.horizontalAdvance(all.at(offset)), metrics.height());
    return QRect(box()->mapToGlobal(local.topLeft()), local.size());
}

// Looks at x alone. With characters 8 wide, x = 10 passes the first prefix (8) and stops at the
// second (16), giving offset 1; left or right of the text gives -1.
int ReadOnlyTextAccessible::offsetAtPoint(const QPoint& point) const {
    const QString all = box()->text();
    const int x = box()->mapFromGlobal(point).x() - textLeft();
    const QFontMetrics metrics = box()->fontMetrics();
    for (int i = 0; i < all.size(); ++i)
        if (x < metrics.horizontalAdvance(all.left(i + 1))) return x < 0 ? -1 : i;
    return -1;
}

QString ReadOnlyTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

namespace {

// Null lets Qt go on to its other factories. The read-only flag is tested when the interface is
// created, so set it on the box before then. Qt owns the object returned.
QAccessibleInterface* readOnlyBoxes(const QString& key, QObject* object) {
    if (key != QLatin1String("QLineEdit")) return nullptr;
    auto* box = qobject_cast<QLineEdit*>(object);
    return box && box->isReadOnly() ? new ReadOnlyTextAccessible(box) : nullptr;
}

}  // namespace

void installAccessibleFactories() {
    static const bool installed = [] {
        QAccessible::installFactory(&readOnlyBoxes);
        return true;
    }();
    (void)installed;
}

}  // namespace tolvane::gui
