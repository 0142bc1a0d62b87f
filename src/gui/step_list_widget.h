#pragma once

#include <QListWidget>

#include "controls/list_box.h"

namespace tolvane::gui {

// The step list: shows the tab-separated fields of each line as aligned
// columns and reports presses, releases and double-clicks to its model after
// the list has moved its selection under the pointer.
class StepListWidget : public QListWidget {
public:
    StepListWidget(ListBox& model, QWidget* parent = nullptr);
    ~StepListWidget() override;

    // The columns' widths, from the widest value each can hold as the list's font shows it.
    int angleColumnWidth() const { return angleWidth_; }
    int durationColumnWidth() const { return durationWidth_; }
    int lineWidth() const;
    // Between a column's right-aligned text and the next column.
    static constexpr int kColumnGap = 6;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void apply(ListBox::Change change, int index);
    void showSelection();
    // Hands Qt's selection, changed by the user, to the model.
    void takeSelection();
    void measureColumns();

    ListBox& model_;
    int angleWidth_ = 0;
    int durationWidth_ = 0;
};

}  // namespace tolvane::gui
