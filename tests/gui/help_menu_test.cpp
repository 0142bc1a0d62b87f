/*
 * Drives the Help menu of a real main window and reads back what the user would see: the menu
 * bar's titles, the shortcuts window, the manual and the About box. The fixture shows and
 * activates the window first, because the F1 test sends its key to it. The shortcuts and manual
 * windows stay open after the call that shows them and are fetched through accessors, while the
 * About box has to be read and closed from inside its own event loop.
 */
#include "gui/help_menu.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include "fakes/form_fixture.h"
#include "gui/main_window.h"

namespace tolvane::test {
namespace {

class HelpMenuTest : public FormTest {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so no test runs against a window
    // that never became active.
    void SetUp() override {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QStringList menus() const {
        QStringList titles;
        // As assistive technology reads them: without the mnemonic's mark.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.menuBar());
        for (int i = 0; i < bar->childCount(); ++i) titles << bar->child(i)->text(QAccessible::Name);
        return titles;
    }

    // Members are built in declaration order, so the window and its menu bar exist before the Help
    // menu is given the window.
    gui::MainWindow window{f()};
    gui::HelpMenu* help = new gui::HelpMenu(&window);
};

TEST_F(HelpMenuTest, HelpComesLastWithItsThreeItems) {
    // After "Advanced" and whatever follows it ("Edit").
    EXPECT_EQ(menus().last(), "Help");
    // If "Advanced" were missing, indexOf would give -1 and this check alone would still pass; it
    // settles the order, not the presence.
    EXPECT_GT(menus().indexOf("Help"), menus().indexOf("Advanced"));
    QStringList items;
    for (QAction* a : help->menu()->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Keyboard Shortcuts", "Manual", "About Tolvane"}));
}

TEST_F(HelpMenuTest, TheShortcutsWindowListsTheKeysOfEveryMenuItem) {
    help->showShortcuts();
    QDialog* shown = help->shortcutsWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "Keyboard Shortcuts");
    EXPECT_EQ(shown->parentWidget(), &window);
    auto* list = shown->findChild<QTreeWidget*>("Shortcuts");
    QMap<QString, QString> keys;
    // Column 0 holds the path "Menu › Item" and column 1 its keys, so the map can be asked by path
    // whatever the order of the rows.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        keys[list->topLevelItem(i)->text(0)] = list->topLevelItem(i)->text(1);
    EXPECT_EQ(keys.value(QString::fromUtf8("File \u203A Save Buffer")), "Ctrl+S");
    EXPECT_EQ(keys.value(QString::fromUtf8("File \u203A Load Buffer")), "Ctrl+L, Ctrl+O");
    EXPECT_EQ(keys.value(QString::fromUtf8("File \u203A Quit")), "Ctrl+Q");
    EXPECT_EQ(keys.value(QString::fromUtf8("Help \u203A Manual")), "F1");
    EXPECT_EQ(keys.value(QString::fromUtf8("Interpolation \u203A Annulla")), "Esc");
    help->showShortcuts();
    EXPECT_EQ(help->shortcutsWindow(), shown) << "a second choice raises the same window";
}

TEST_F(HelpMenuTest, F1OpensTheManualFromTheProgramsResources) {
    QTest::keyClick(&window, Qt::Key_F1);
    QDialog* manual = help->manualWindow();
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->parentWidget(), &window);
    const QString text = manual->findChild<QTextBrowser*>()->toPlainText();
    for (const char* words : {"Tolvane Manual", "Program  Seq.", "Reset  All Break", "Read Seq.",
                              "--simulate", "tolvane-cli check FILE", "Recent Files"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
}

TEST_F(HelpMenuTest, AboutNamesTheVersionTheLicenceAndQt) {
    QString title;
    QString text;
    QWidget* parent = nullptr;
    // Queued before showAbout, which has to run an event loop while the box is open: the timer
    // fires in there, reads the box and accepts it, and only then does showAbout return. The
    // locals are captured by reference and outlive that call. The box is read before accept, so
    // nothing depends on it existing afterwards.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        box->accept();
    });
    help->showAbout();
    EXPECT_EQ(title, "About Tolvane");
    EXPECT_EQ(parent, &window);
    EXPECT_TRUE(text.contains(QStringLiteral("Tolvane %1").arg(kVersion)));
    EXPECT_TRUE(text.contains("MIT License"));
    EXPECT_TRUE(text.contains(QStringLiteral("running on Qt %1").arg(qVersion())));
}

}  // namespace
}  // namespace tolvane::test
