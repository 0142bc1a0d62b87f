/*
 * Drives the interpolation dialog with real Qt input and checks that it and the form's model stay
 * in step. Each test presses CommandInterpolate in a shown main window and then finds the dialog
 * among the application's top-level widgets. Widget input is read back from f().dialogInterp(),
 * and changes made in the model are read back from the widgets. Closing the dialog ends the model
 * object at once; the tests flush deferred deletes before they expect the widget itself to be
 * gone.
 */
#include "gui/dialog_interp_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "fakes/form_fixture.h"
#include "gui/main_window.h"

namespace tolvane::test {
namespace {

class DialogInterpWidgetTest : public FormTest {
protected:
    void SetUp() override {
        window.show();
        addStep(128, 100);
        addStep(148, 100);
        // The first of the two steps has a next neighbour but no previous one, which is why the
        // dialog opens with the previous option disabled and the next one checked.
        f().ListSequence.setListIndex(0);
    }
    void pressInterpolate() {
        QTest::mouseClick(window.findChild<QPushButton*>("CommandInterpolate"), Qt::LeftButton);
    }
    // The dialog windows on screen, whoever made them.
    static QList<QWidget*> dialogs() {
        QList<QWidget*> found;
        // The application lists hidden top-level widgets too, so the visibility test leaves out a
        // closed dialog that still waits for its deletion.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "DialogInterp" && w->isVisible()) found.push_back(w);
        return found;
    }
    // deleteLater() only posts an event that waits for an event loop, and a test body does not
    // return to one. Sending the events by hand makes the deletion happen here.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void expectMainWindowEnabled(bool enabled) {
        // Its contents, not the window: a disabled window would disable the dialog with it.
        EXPECT_TRUE(window.isEnabled());
        // isEnabled() gives the effective state, so a widget also reads as disabled when only its
        // parent is.
        EXPECT_EQ(window.centralWidget()->isEnabled(), enabled);
        EXPECT_EQ(window.menuBar()->isEnabled(), enabled);
        for (const char* name : {"FrameBuffEdit", "FrameMan", "FramePCEmu"})
            EXPECT_EQ(window.findChild<QGroupBox*>(name)->isEnabled(), enabled) << name;
        EXPECT_EQ(window.findChild<QListWidget*>("ListSequence")->isEnabled(), enabled);
    }

    // Built after the FormTest base, whose form it takes, and destroyed before it.
    gui::MainWindow window{f()};
};

TEST_F(DialogInterpWidgetTest, TheEasingChoiceSitsUnderTheNumberAndReachesTheModel) {
    pressInterpolate();
    ASSERT_EQ(dialogs().size(), 1);
    auto* d = dialogs().front();
    auto* easing = d->findChild<QComboBox*>("ComboEasing");
    ASSERT_NE(easing, nullptr);
    EXPECT_EQ(easing->count(), 4);
    EXPECT_EQ(easing->currentText(), "Linear");
    EXPECT_EQ(d->findChild<QLabel*>("LabelEasing")->text(), "Easing");
    EXPECT_TRUE(d->rect().contains(easing->geometry())) << "inside the fixed dialog";
    EXPECT_GE(easing->y(), d->findChild<QDoubleSpinBox*>("CWNumEditInterp")->geometry().bottom());
    easing->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
    // signal is sent by hand to stand for the pick.
    emit easing->activated(2);
    EXPECT_EQ(f().dialogInterp()->easing(), Easing::EaseOut);
}

TEST_F(DialogInterpWidgetTest, OpeningShowsOneSeparateFixedWindowBoundToTheModel) {
    pressInterpolate();
    ASSERT_EQ(dialogs().size(), 1);
    auto* d = dialogs().front();
    ASSERT_NE(f().dialogInterp(), nullptr);
    EXPECT_EQ(d->windowTitle(), "Interpolation");
    EXPECT_TRUE(d->isWindow());
    // The main window is its transient parent, so clicking the main window never hides it.
    EXPECT_EQ(d->parentWidget(), &window);
    // A widget has no window handle until its native window exists; the assertion keeps the next
    // line from using a null pointer.
    ASSERT_NE(d->windowHandle(), nullptr);
    EXPECT_EQ(d->windowHandle()->transientParent(), window.windowHandle());
    EXPECT_TRUE(d->isEnabled());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->size(), QSize(375, 138));
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_EQ(d->windowType(), Qt::Tool);
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    expectMainWindowEnabled(false);

    auto* ok = d->findChild<QPushButton*>("OKButton");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->geometry(), QRect(272, 8, 81, 25));
    EXPECT_EQ(d->findChild<QPushButton*>("CancelButton")->text(), "Annulla");
    auto* previous = d->findChild<QRadioButton*>("OptionINterp_0");
    auto* next = d->findChild<QRadioButton*>("OptionINterp_1");
    EXPECT_EQ(previous->text(), "Interpolation With Previous Step");
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isChecked());
    EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "Number of Interpolation Steps");
    auto* number = d->findChild<QDoubleSpinBox*>("CWNumEditInterp");
    EXPECT_EQ(number->value(), 1);
    EXPECT_EQ(number->minimum(), 1);
    EXPECT_EQ(number->maximum(), 100);
    EXPECT_EQ(d->focusWidget(), ok);
    EXPECT_TRUE(ok->isDefault());
    // Tab order: OK, Annulla, the two options, the number.
    std::vector<QWidget*> chain;
    // The focus chain is a ring that also holds inner widgets, such as the line edit in the spin
    // box; the parent check skips those. With fewer than five matches the walk comes round to ok
    // again, and the comparison fails instead of the loop running on.
    for (QWidget* w = ok; chain.size() < 5; w = w->nextInFocusChain())
        if (w->parentWidget() == d && (w->focusPolicy() & Qt::TabFocus)) chain.push_back(w);
    EXPECT_EQ(chain, (std::vector<QWidget*>{ok, d->findChild<QPushButton*>("CancelButton"), previous, next,
                                            number}));

    // A second press, by the model since the button is disabled now, opens nothing new.
    f().CommandInterpolate.click();
    EXPECT_EQ(dialogs().size(), 1);
}

TEST_F(DialogInterpWidgetTest, CloseBoxClosesTheModelAndGivesTheMainWindowBack) {
    pressInterpolate();
    ASSERT_EQ(dialogs().size(), 1);
    // A QPointer turns null when its object is deleted, so it can be tested after the dialog has
    // gone.
    QPointer<QWidget> d = dialogs().front();
    d->close();
    EXPECT_EQ(f().dialogInterp(), nullptr);
    EXPECT_TRUE(dialogs().isEmpty());
    expectMainWindowEnabled(true);
    runDeferredDeletes();
    EXPECT_TRUE(d.isNull());

    // Escape takes the same way; the next opening starts afresh.
    pressInterpolate();
    ASSERT_EQ(dialogs().size(), 1);
    d = dialogs().front();
    // Any value but the default 1 would do; it shows that the next dialog does not inherit it.
    d->findChild<QDoubleSpinBox*>("CWNumEditInterp")->setValue(9);
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_EQ(f().dialogInterp(), nullptr);
    expectMainWindowEnabled(true);
    runDeferredDeletes();
    pressInterpolate();
    ASSERT_EQ(dialogs().size(), 1);
    EXPECT_EQ(dialogs().front()->findChild<QDoubleSpinBox*>("CWNumEditInterp")->value(), 1);
}

TEST_F(DialogInterpWidgetTest, OkRunsTheInterpolationAndTakesTheWindowAway) {
    pressInterpolate();
    ASSERT_EQ(dialogs().size(), 1);
    QPointer<QWidget> d = dialogs().front();
    d->findChild<QDoubleSpinBox*>("CWNumEditInterp")->setValue(4);
    EXPECT_EQ(f().dialogInterp()->CWNumEditInterp.value(), 4);
    QTest::mouseClick(d->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    // Interpolating in 4 steps adds the three lines in between, so the 2 lines become 5.
    EXPECT_EQ(f().ListSequence.ListCount(), 5);
    EXPECT_EQ(window.findChild<QListWidget*>("ListSequence")->count(), 5);
    EXPECT_EQ(f().dialogInterp(), nullptr);
    expectMainWindowEnabled(true);
    runDeferredDeletes();
    EXPECT_TRUE(d.isNull());
}

TEST_F(DialogInterpWidgetTest, OptionsBindBothWays) {
    addStep(168, 100);
    // The middle of three steps has both neighbours, so the dialog opens with neither option
    // chosen.
    f().ListSequence.setListIndex(1);
    pressInterpolate();
    ASSERT_EQ(dialogs().size(), 1);
    auto* d = dialogs().front();
    auto* previous = d->findChild<QRadioButton*>("OptionINterp_0");
    auto* next = d->findChild<QRadioButton*>("OptionINterp_1");
    EXPECT_FALSE(previous->isChecked());
    EXPECT_FALSE(next->isChecked());
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(f().dialogInterp()->OptionINterp.chosen(), 0);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(f().dialogInterp()->OptionINterp.chosen(), 1);
    EXPECT_FALSE(previous->isChecked());
    // The other direction: a choice made in the model has to move the check mark in the widgets.
    f().dialogInterp()->OptionINterp.choose(0);
    EXPECT_TRUE(previous->isChecked());
    EXPECT_FALSE(next->isChecked());
}

}  // namespace
}  // namespace tolvane::test

namespace tolvane::test {
namespace {

TEST_F(DialogInterpWidgetTest, MenuShortcutsRestWhileTheDialogIsOpen) {
    pressInterpolate();
    ASSERT_EQ(dialogs().size(), 1);
    QWidget* dialog = dialogs().front();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // Neither key may reach the main window's menu. Traces are looked for in the fake file
    // dialog's requests and in SaveCounter.
    QTest::keyClick(dialog, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(dialog, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(fakes.fileDialog.requests.empty());
    EXPECT_EQ(f().SaveCounter, 0);
}

}  // namespace
}  // namespace tolvane::test
