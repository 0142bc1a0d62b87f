#include "gui/app_icon.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

namespace {

TEST(AppIcon, HasEverySizeTheBuildDrew) {
    const QList<QSize> sizes = tolvane::gui::appIcon().availableSizes();
    for (int side : {16, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}

TEST(AppIcon, IsDrawnNotBlank) {
    // The servo body covers the middle of the picture; a wrong or empty
    // rendering leaves it transparent.
    const QImage image = tolvane::gui::appIcon().pixmap(64).toImage();
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(image.pixel(32, 48)), 255);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Pixmaps need a GUI application, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
