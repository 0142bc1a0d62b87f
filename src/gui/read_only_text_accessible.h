#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace tolvane::gui {

// What assistive technology sees of a text box the user cannot edit (the angle
// boxes, "Echo"): text it can read, select nothing of, and never write. Qt's
// own interface calls every line edit editable and lets a screen reader or a
// UI robot set the text of a read-only one behind its model's back.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyTextAccessible(QLineEdit* box);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QLineEdit* box() const;
    // Where the text starts inside the box, as the box aligns it.
    int textLeft() const;
};

// Makes every read-only line edit of the program use ReadOnlyTextAccessible.
// Once is enough; later calls do nothing.
void installAccessibleFactories();

}  // namespace tolvane::gui
