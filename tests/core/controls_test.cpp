/*
 * Checks how the controls report changes, without a form around them. The tests change values
 * through program setters and user entry points, and record what handlers and view callbacks hear.
 * Handlers carry the program's reaction, view callbacks the redraw. A change reaches both at once
 * unless a HeldViews is alive, which puts the view calls off until the outermost one ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/list_box.h"
#include "controls/num_edit.h"
#include "controls/option_group.h"
#include "controls/slider.h"
#include "controls/toggle.h"

namespace tolvane {
namespace {

TEST(ControlEvents, ValueFromCodeRaisesLikeAUserAndSameValueRaisesNothing) {
    Slider slider("Ch0 ", 0, 255, 128);
    std::vector<int> seen;
    slider.onChange = [&](int v) { seen.push_back(v); };
    slider.setValue(200);
    slider.setValue(200);
    // 999 is clamped to 255 before the comparison with the current value, so it raises 255 and the
    // setValue(255) after it finds nothing to change.
    slider.setValue(999);  // kept on the scale
    slider.setValue(255);
    EXPECT_EQ(seen, (std::vector<int>{200, 255}));
}

TEST(ControlEvents, HandlerThatSetsItsToggleBackRunsOnceMoreThenStops) {
    Toggle toggle("PC Control Enable");
    std::vector<bool> seen;
    toggle.onChange = [&](bool v) {
        seen.push_back(v);
        // This re-enters the handler once: press gives true, the nested call gives false, and its
        // own setValue(false) matches the current value, which ends the recursion.
        toggle.setValue(false);
    };
    toggle.press();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle.value());
}

TEST(ControlEvents, DisabledToggleIgnoresTheUserButNotTheProgram) {
    Toggle toggle("Real Emu");
    int calls = 0;
    toggle.onChange = [&](bool) { ++calls; };
    toggle.setEnabled(false);
    toggle.press();
    EXPECT_FALSE(toggle.value());
    toggle.setValue(true);
    EXPECT_EQ(calls, 1);
}

TEST(ControlEvents, NumEditKeepsItsRangeAndSteps) {
    NumEdit box(20, 1000000, 20, 500, " ms");
    // Out-of-range values are clamped, not refused: 0 becomes 20, and stepUp then goes on from
    // there to 20 + 20 = 40.
    box.setValue(0);
    EXPECT_EQ(box.value(), 20);
    box.stepUp();
    EXPECT_EQ(box.value(), 40);
    box.setValue(2e6);
    EXPECT_EQ(box.value(), 1000000);
}

TEST(ControlEvents, OptionGroupChoosesOneOrNone) {
    OptionGroup group({"Previous", "Next"});
    EXPECT_EQ(group.chosen(), -1);
    group.click(1);
    EXPECT_EQ(group.chosen(), 1);
    group.setOptionEnabled(0, false);
    group.click(0);
    EXPECT_EQ(group.chosen(), 1);
    group.clear();
    EXPECT_EQ(group.chosen(), -1);
}

TEST(ListBoxModel, SelectionFollowsItsLineAndViewHearsEachChange) {
    ListBox list;
    std::vector<std::pair<ListBox::Change, int>> heard;
    list.setListView([&](ListBox::Change c, int i) { heard.emplace_back(c, i); });
    list.AddItem("A", 0);
    list.AddItem("C", 5);  // past the end appends
    list.AddItem("B", 1);
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"A", "B", "C"}));
    list.setListIndex(2);
    // Inserting above the selection shifts it from 2 to 3, yet the view hears only Inserted. A
    // view that keeps its own selected index has to shift it itself.
    list.AddItem("0", 0);
    EXPECT_EQ(list.ListIndex(), 3);
    list.RemoveItem(0);
    EXPECT_EQ(list.ListIndex(), 2);
    list.setList(2, "C");  // same text: nothing to tell
    // Removing the selected line deselects it, and the view hears Removed with no SelectionChanged
    // after it.
    list.RemoveItem(2);
    EXPECT_EQ(list.ListIndex(), -1);
    list.setListIndex(7);
    EXPECT_EQ(list.ListIndex(), -1);
    using C = ListBox::Change;
    EXPECT_EQ(heard, (std::vector<std::pair<C, int>>{{C::Inserted, 0},
                                                     {C::Inserted, 1},
                                                     {C::Inserted, 1},
                                                     {C::SelectionChanged, 2},
                                                     {C::Inserted, 0},
                                                     {C::Removed, 0},
                                                     {C::Removed, 2}}));
}

TEST(ListBoxModel, SeveralLinesSelectedFollowTheirLinesAndTheCurrentOneLeads) {
    ListBox list;
    for (const char* l : {"A", "B", "C", "D", "E"}) list.AddItem(l, 99);
    int told = 0;
    list.setListView([&](ListBox::Change c, int) { told += c == ListBox::Change::SelectionChanged; });
    // 9 and -2 name no line and are dropped, leaving 1 and 3.
    list.setSelection(3, {1, 3, 9, -2});
    EXPECT_EQ(list.ListIndex(), 3);
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{1, 3}));
    list.setSelection(3, {3, 1});  // the same selection: nothing to tell
    EXPECT_EQ(told, 1);
    list.AddItem("0", 0);
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{2, 4}));
    list.RemoveItem(3);
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(list.Selected(2));
    EXPECT_FALSE(list.Selected(1));
    // A plain selection of the current line drops the others.
    list.setListIndex(3);
    EXPECT_EQ(list.selectedIndices(), std::vector<int>{3});
    EXPECT_EQ(told, 2);
    // Removing the current line leaves nothing selected.
    list.setSelection(1, {0, 1, 2});
    list.RemoveItem(1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.selectedCount(), 0);
    EXPECT_FALSE(list.Selected(0));
    // Without a current line the other indices are ignored too.
    list.setSelection(-1, {0, 1});
    EXPECT_EQ(list.selectedCount(), 0);
}

TEST(ControlEvents, HeldViewsLetTheHandlersRunFirstAndDrawEachControlOnceAtTheEnd) {
    Slider slider("Ch0 ", 0, 255, 128);
    ListBox list;
    for (int i = 0; i < 3; ++i) list.AddItem("line", i);
    std::vector<std::string> events;
    slider.setViewUpdate([&] { events.push_back("slider view " + std::to_string(slider.value())); });
    slider.onChange = [&](int v) { events.push_back("frame " + std::to_string(v)); };
    list.setListView([&](ListBox::Change c, int i) {
        if (c == ListBox::Change::SelectionChanged) events.push_back("list view " + std::to_string(i));
    });
    {
        HeldViews outer;
        {
            HeldViews inner;
            list.setListIndex(1);
            slider.setValue(10);
            list.setListIndex(2);
            slider.setValue(20);
        }
        EXPECT_EQ(events, (std::vector<std::string>{"frame 10", "frame 20"})) << "the outer one still holds";
    }
    // Each view runs once with the final state, 2 and 20 rather than 1 and 10. The list comes
    // first because it changed first.
    EXPECT_EQ(events, (std::vector<std::string>{"frame 10", "frame 20", "list view 2", "slider view 20"}));
    events.clear();
    slider.setValue(30);
    EXPECT_EQ(events, (std::vector<std::string>{"slider view 30", "frame 30"}));
    {
        // A control gone before the end is not drawn.
        HeldViews held;
        auto gone = std::make_unique<Slider>("Ch1 ", 0, 255, 128);
        gone->setViewUpdate([&] { events.push_back("gone"); });
        gone->setValue(1);
        // The slider dies with its view call still pending. The hold must forget it, or its end
        // would call into a destroyed control.
        gone.reset();
    }
    EXPECT_EQ(events.back(), "frame 30");
}

}  // namespace
}  // namespace tolvane
