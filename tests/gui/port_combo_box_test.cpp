/*
 * Checks the combo box widget against the ComboBox model it is built on: tooltips and the current
 * entry flow from the model to the widget, while opening the list and picking an entry run the
 * model's onDropDown and onClick.
 */
#include "gui/port_combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

namespace tolvane::gui {
namespace {

class PortComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The combo already exists when these entries are added, so it has to pick up changes to
        // the model after construction. The recorder is installed after the first selection, so
        // only the tests' own picks are counted.
        for (int p = 1; p <= 3; ++p) model.addItem("Comm" + std::to_string(p), p);
        model.setListIndex(1);
        model.onClick = [this] { clicks.push_back(model.listIndex()); };
        clicks.clear();
    }
    QString itemTip(int i) { return combo.itemData(i, Qt::ToolTipRole).toString(); }

    ComboBox model;
    PortComboBox combo{model};
    std::vector<int> clicks;
};

TEST_F(PortComboBoxTest, TooltipsFollowTheModelAndTheShownEntry) {
    model.setItemToolTip(0, "/dev/ttyUSB0");
    model.setItemToolTip(1, "/dev/ttyS0");
    EXPECT_EQ(itemTip(0), "/dev/ttyUSB0");
    EXPECT_EQ(itemTip(1), "/dev/ttyS0");
    EXPECT_FALSE(combo.itemData(2, Qt::ToolTipRole).isValid());
    EXPECT_EQ(combo.toolTip(), "/dev/ttyS0");
    model.setListIndex(0);
    EXPECT_EQ(combo.toolTip(), "/dev/ttyUSB0");
}

TEST_F(PortComboBoxTest, OpeningTheListLooksTheDevicesUpFirst) {
    // Starts as true so that the test also fails if onDropDown never runs.
    bool shownDuringLookUp = true;
    model.onDropDown = [&] {
        shownDuringLookUp = combo.view()->isVisible();
        model.setItemToolTip(2, "/dev/ttyACM0");
    };
    combo.show();
    combo.showPopup();
    EXPECT_FALSE(shownDuringLookUp);
    EXPECT_TRUE(combo.view()->isVisible());
    EXPECT_EQ(itemTip(2), "/dev/ttyACM0");
    combo.hidePopup();
}

TEST_F(PortComboBoxTest, PickingTheShownEntryAgainTriesItAgain) {
    combo.show();
    // The second 2 picks the entry already shown. The index does not change then, yet a click must
    // still be recorded, which makes three clicks in all.
    for (int pick : {2, 2, 0}) {
        combo.showPopup();
        combo.view()->setCurrentIndex(combo.model()->index(pick, 0));
        QTest::keyClick(combo.view(), Qt::Key_Return);
    }
    EXPECT_EQ(clicks, (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(combo.currentIndex(), 0);
}

}  // namespace
}  // namespace tolvane::gui
