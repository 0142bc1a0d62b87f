#include <gtest/gtest.h>

#include <QCoreApplication>

// A core application, as tolvane-cli has: the library must work without a display.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
