/*
 * Drives the real Qt file dialog through the program's wrapper and checks what it shows and what
 * comes back. Showing a dialog blocks until it closes, so a test first queues the user's part with
 * whenDialogShows and then calls showSave or showOpen, whose event loop runs it. An accepted
 * dialog gives back a path, a cancelled one an empty result.
 */
#include "gui/qt_file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace tolvane::test {
namespace {

const std::string kFilter = "Data Files (*.dat)|*.dat|Text Files(*.txt)|*.txt|All Files (*.*)|*.*";

// Runs `user` on the dialog once it is up, as the person in front of it would.
void whenDialogShows(std::function<void(QFileDialog&)> user) {
    // The zero timer fires once an event loop runs, here the dialog's own, so this must be called
    // before the dialog is shown. `user` is copied, since the parameter is gone by then; what it
    // refers to in the test is still alive because the show call blocks.
    QTimer::singleShot(0, [user] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Leaves only this lambda, not the test; without a modal file dialog the user's part is
        // skipped.
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
    });
}

TEST(QtFileDialogTest, FilterListInQtsForm) {
    EXPECT_EQ(gui::QtFileDialog::nameFilters(kFilter),
              (QStringList{"Data Files (*.dat)", "Text Files(*.txt)", "All Files (*.*)"}));
    // Here the description has no pattern of its own, so the patterns are added in brackets, with
    // a space for the semicolon.
    EXPECT_EQ(gui::QtFileDialog::nameFilters("Pictures|*.png;*.jpg"), QStringList{"Pictures (*.png *.jpg)"});
}

TEST(QtFileDialogTest, SaveProposesTheNameAndAddsTheDefaultExtension) {
    QTemporaryDir dir;
    gui::QtFileDialog files;
    whenDialogShows([&](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d.nameFilters(), gui::QtFileDialog::nameFilters(kFilter));
        EXPECT_EQ(d.selectedNameFilter(), "Data Files (*.dat)");
        EXPECT_EQ(d.defaultSuffix(), "dat");
        EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite)) << "Qt asks before replacing a file";
        EXPECT_EQ(QFileInfo(d.selectedFiles().value(0)).fileName(), "Sequences 1.dat");
        d.selectFile(dir.filePath("mine"));
        // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs
        // the file dialog's version.
        static_cast<QDialog&>(d).accept();  // as the Save or Open button does
    });
    const auto chosen = files.showSave({kFilter, ".dat", "Sequences 1", false});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QString::fromStdString(*chosen), dir.filePath("mine.dat"));
}

TEST(QtFileDialogTest, OpenReturnsTheChosenFileAndACancelReturnsNothing) {
    QTemporaryDir dir;
    QFile file(dir.filePath("old.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    gui::QtFileDialog files;
    whenDialogShows([&](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d.defaultSuffix(), "");
        d.selectFile(dir.filePath("old.txt"));
        static_cast<QDialog&>(d).accept();  // as the Save or Open button does
    });
    const auto chosen = files.showOpen({kFilter, "", "", true});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QString::fromStdString(*chosen), dir.filePath("old.txt"));

    whenDialogShows([](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(files.showOpen({kFilter, "", "", true}));
}

// The dialog keeps its last folder in Qt's own settings: a test's choice must
// not reach the dialog of a test beside it, nor the settings of the user.
TEST(QtFileDialogTest, WhatTheDialogKeepsStaysInTheTestsOwnSettings) {
    // The same scope and organization that Qt's file dialog uses for its own settings.
    QSettings qtOwn(QSettings::UserScope, "QtProject");
    EXPECT_TRUE(qtOwn.allKeys().isEmpty()) << "left by another test: " << qtOwn.fileName().toStdString();
    EXPECT_FALSE(qtOwn.fileName().startsWith(QDir::homePath())) << qtOwn.fileName().toStdString();
    QTemporaryDir dir;
    gui::QtFileDialog files;
    whenDialogShows([&](QFileDialog& d) {
        d.selectFile(dir.filePath("kept"));
        static_cast<QDialog&>(d).accept();
    });
    ASSERT_TRUE(files.showSave({kFilter, ".dat", "Sequences 1", false}));
    qtOwn.sync();
    EXPECT_FALSE(qtOwn.allKeys().isEmpty()) << "the dialog keeps its folder where the test looked";
}

}  // namespace
}  // namespace tolvane::test
