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

    static constexpr int kAngleColumnWidth = 46;
    static constexpr int kDurationColumnWidth = 66;
    static constexpr int kLineWidth = 12 * kAngleColumnWidth + kDurationColumnWidth + 60;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void apply(ListBox::Change change, int index);
    void showSelection();

    ListBox& model_;
};

}  // namespace tolvane::gui
