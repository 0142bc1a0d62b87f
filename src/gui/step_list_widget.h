#pragma once

#include <QListWidget>
#include <array>
#include <functional>
#include <string>

#include "controls/list_box.h"
#include "model/constants.h"

namespace tolvane::gui {

// The step list: shows the tab-separated fields of each line as aligned
// columns and reports presses, releases and double-clicks to its model after
// the list has moved its selection under the pointer.
class StepListWidget : public QListWidget {
public:
    StepListWidget(ListBox& model, QWidget* parent = nullptr);
    ~StepListWidget() override;

    // The columns' widths, from the widest value each can hold as the list's font shows it.
    int angleColumnWidth() const;
    int durationColumnWidth() const;
    int lineWidth() const;
    // What the lines take: without room for the breakpoint marker while no line has one.
    int contentWidth() const;

    // A step line as assistive technology reads it: its number, then each
    // channel's name with its angle, then the duration.
    // With a robot's names, a named channel is read by its name too ("Ch4 jaw 12.5°").
    static QString accessibleLine(int step, const QString& line,
                                  const std::array<std::string, kChannels>& names = {});
    // Where the names come from, asked when a line is read.
    std::function<std::array<std::string, kChannels>()> channelNames;
    // Between a column's right-aligned text and the next column.
    static constexpr int kColumnGap = 6;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void apply(ListBox::Change change, int index);
    void showSelection();
    void measureColumns() const;
    void addLine(int row, const std::string& line);
    void checkMarked();
    // Hands Qt's selection, changed by the user, to the model.
    void takeSelection();

    ListBox& model_;
    // Measured when first drawn: the window shows sooner.
    mutable int angleWidth_ = 0;
    mutable int durationWidth_ = 0;
    bool marked_ = false;
};

}  // namespace tolvane::gui
