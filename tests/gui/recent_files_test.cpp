/*
 * Tests the recent files menu and the ways a file reaches the program: a load, a save, a drop on
 * the window and a name on the command line. The fixture joins a form on fake platform parts to a
 * real main window and settings file, so a load can be followed from the form to the menu, the
 * settings and the file dialog's folder. Later tests use a real message box or start the program
 * itself and read its settings once it has ended.
 */
#include "gui/recent_files.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "fakes/form_fixture.h"
#include "files/sequence_file.h"
#include "gui/file_drops.h"
#include "gui/main_window.h"
#include "gui/qt_file_dialog.h"
#include "gui/qt_platform.h"
#include "model/user_texts.h"
#include "qt/file_names.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// Reads the path as UTF-8, so a name with other bytes would not survive; the test with such a name
// builds its URL from bytes instead.
QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

// A sequence file whose sequence 0 holds `steps` steps.
void writeStore(const fs::path& path, int steps) {
    SequenceStore store;
    store.SeqStepCount[0] = static_cast<std::int16_t>(steps);
    std::ofstream(path, std::ios::binary) << writeSequenceFile(store);
}

// Members are built in the order they stand: the folder before the settings file in it, and the
// window before `recent`, which is given the window's File menu. Keep that order when adding one.
class RecentFilesTest : public FormTest {
protected:
    QMenu* fileMenu() { return window.menuBar()->findChild<QMenu*>("File"); }
    QAction* quit() {
        for (QAction* a : fileMenu()->actions())
            if (a->text() == "Quit") return a;
        return nullptr;
    }
    gui::RecentFiles* makeRecent(QSettings& in) {
        return new gui::RecentFiles(f(), fileMenu(), quit(), in, fakes.messages, dialog);
    }
    fs::path file(const std::string& name, int steps = 1) {
        const fs::path path = dir / name;
        writeStore(path, steps);
        return path;
    }
    QStringList shownEntries() {
        QStringList texts;
        for (QAction* a : recent->menu()->actions()) texts << a->text();
        return texts;
    }

    TempDir dir;
    QSettings settings{qpath(dir / "Tolvane.conf"), QSettings::IniFormat};
    gui::QtFileDialog dialog;
    gui::MainWindow window{f()};
    gui::RecentFiles* recent = makeRecent(settings);
};

TEST_F(RecentFilesTest, TheLastEightLoadedOrSavedNewestFirstKeptInTheSettings) {
    EXPECT_FALSE(recent->menu()->isEnabled()) << "nothing yet";
    const QStringList menuItems = [&] {
        QStringList items;
        for (QAction* a : fileMenu()->actions()) items << a->text();
        return items;
    }();
    EXPECT_EQ(menuItems.mid(0, 3), (QStringList{"Save Buffer", "Load Buffer", "Recent Files"}));
    EXPECT_EQ(menuItems.last(), "Quit");

    // Ten loads leave s9 to s2. The save then pushes out s2, and loading s7 again moves it from
    // fourth place to the top without dropping another, which gives the order in `expected`.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(recent->load(qpath(file("s" + std::to_string(i) + ".dat"))));
    fakes.fileDialog.answers.push_back((dir / "saved.dat").string());
    f().SaveBuffer.click();
    recent->load(qpath(dir / "s7.dat"));  // again: to the top, once
    // A sequence of 300 steps is refused on loading, and a refused file must not enter the list.
    writeStore(dir / "bad.dat", 300);
    EXPECT_FALSE(recent->load(qpath(dir / "bad.dat")));

    const QStringList expected{qpath(dir / "s7.dat"), qpath(dir / "saved.dat"), qpath(dir / "s9.dat"),
                               qpath(dir / "s8.dat"), qpath(dir / "s6.dat"),    qpath(dir / "s5.dat"),
                               qpath(dir / "s4.dat"), qpath(dir / "s3.dat")};
    EXPECT_EQ(recent->files(), expected);
    ASSERT_EQ(shownEntries().size(), 8);
    EXPECT_TRUE(shownEntries()[0].startsWith("&1  s7.dat  ("));
    EXPECT_EQ(recent->menu()->actions()[1]->toolTip(), qpath(dir / "saved.dat"));

    // Writes the list out, so that a second set of objects can read it back as the next start
    // would.
    settings.sync();
    QSettings again(qpath(dir / "Tolvane.conf"), QSettings::IniFormat);
    gui::QtFileDialog otherDialog;
    gui::MainWindow otherWindow(f());
    gui::RecentFiles later(f(), otherWindow.menuBar()->findChild<QMenu*>("File"), nullptr, again,
                           fakes.messages, otherDialog);
    EXPECT_EQ(later.files(), expected);
    // This dialog was never shown; its folder comes from the kept list when `later` is built.
    EXPECT_EQ(otherDialog.folder(), qpath(dir.path())) << "the dialogs open in the folder used last";
}

TEST_F(RecentFilesTest, AMissingFileIsRemovedWithAMessageWhenChosen) {
    recent->load(qpath(file("gone.dat")));
    recent->load(qpath(file("here.dat", 3)));
    fs::remove(dir / "gone.dat");
    fakes.messages.shown.clear();
    // here.dat was loaded last and stands at 0, so gone.dat is at 1.
    recent->menu()->actions()[1]->trigger();
    EXPECT_EQ(
        fakes.messages.shown,
        (std::vector<FakeMessages::Shown>{{texts::kLoad, "File Not Found! Removed from Recent Files."}}));
    EXPECT_EQ(fakes.messages.details, std::vector<std::string>{(dir / "gone.dat").string()});
    EXPECT_EQ(recent->files(), QStringList{qpath(dir / "here.dat")});
    EXPECT_EQ(settings.value(gui::RecentFiles::kFilesKey).toStringList(),
              QStringList{qpath(dir / "here.dat")});

    // here.dat has been loaded once already; without clearing, its three steps could be left from
    // that load and the count would prove nothing.
    f().CommandClearAll.click();
    recent->menu()->actions()[0]->trigger();
    EXPECT_EQ(f().ListSequence.ListCount(), 3) << "a file that is there loads";
}

TEST_F(RecentFilesTest, TheFileDialogsOpenInTheFolderUsedLast) {
    const fs::path sub = dir / "work";
    fs::create_directory(sub);
    writeStore(sub / "walk.dat", 1);
    recent->load(qpath(sub / "walk.dat"));
    EXPECT_EQ(dialog.folder(), qpath(sub));
    QString opened;
    // Queued first because showOpen blocks. The folder is noted before selectFile, which may move
    // the dialog to another one, and the cancel lets showOpen return.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        opened = shown->directory().absolutePath();
        shown->selectFile(qpath(dir / "Tolvane.conf"));
        shown->reject();
    });
    dialog.showOpen({"All Files (*.*)|*.*", "", "", true});
    EXPECT_EQ(opened, qpath(sub));
}

// Over a text box too, which would otherwise take the file's name as text.
TEST_F(RecentFilesTest, AFileDroppedOnTheWindowLoads) {
    window.show();
    QStringList loaded;
    new gui::FileDrops(
        &window, [this] { return f().window.enabled(); }, [&](const QString& path) { loaded << path; });
    auto* box = window.findChild<QLineEdit*>("Text1_0");
    // Sends both events straight to the text box, as if the pointer were over it. The data holds
    // the path as a URL and as text, since the box would take the text. pumpFor lets a load that
    // is put off until after the drop run before the result is read.
    auto drop = [&] {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(qpath(dir / "walk.dat"))});
        mime.setText(qpath(dir / "walk.dat"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &dropped);
        pumpFor(20);
        return enter.isAccepted();
    };
    EXPECT_TRUE(drop());
    EXPECT_EQ(loaded, QStringList{qpath(dir / "walk.dat")});
    EXPECT_EQ(box->text(), "0");
    f().window.setEnabled(false);  // as while the interpolation dialog is open
    // The drop is sent even when the enter was refused, so the unchanged count shows that the drop
    // itself is ignored too.
    EXPECT_FALSE(drop());
    EXPECT_EQ(loaded.size(), 1);
}

// Names are bytes: one that is not UTF-8 is dropped and loaded as it is, not as U+FFFD.
TEST_F(RecentFilesTest, ANameThatIsNotUtf8IsDroppedAndLoadedUnchanged) {
    // The byte E9 followed by a dot is not valid UTF-8.
    const fs::path raw = file("walk\xe9.dat", 3);
    window.show();
    QStringList loaded;
    new gui::FileDrops(
        &window, [] { return true; }, [&](const QString& path) { loaded << path; });
    QMimeData mime;
    // The URL is put together from percent-encoded bytes, because a QString made from the path as
    // UTF-8 would already have lost the byte E9.
    mime.setUrls({QUrl::fromEncoded(QByteArray("file://") +
                                    QByteArray::fromStdString(dir.path().string()).toPercentEncoding("/") +
                                    "/walk%E9.dat")});
    auto* box = window.findChild<QLineEdit*>("Text1_0");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &dropped);
    pumpFor(20);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(gui::nameBytes(loaded.front()).toStdString(), raw.string());
    EXPECT_TRUE(recent->load(loaded.front()));
    EXPECT_EQ(f().data.store.SeqStepCount[0], 3);
}

// The box keeps its words and its parent; where the file went wrong unfolds under it.
TEST(LoadErrorMessage, TheDetailsSayWhereOverTheMainWindow) {
    TempDir dir;
    std::ofstream(dir / "lower.dat", std::ios::binary) << "index\r\n";
    FakePlatform fakes;
    gui::QtMessageBoxes messages;
    // Fakes for all but the message boxes, so that the form's error opens a real QMessageBox. The
    // parent is set later, since the window needs the form and the form needs this platform.
    Platform platform{messages, fakes.fileDialog, fakes.port, fakes.timer, fakes.pump, fakes.regional};
    Form1 form(platform);
    gui::MainWindow window(form);
    messages.setParent(&window);
    window.show();
    QString title, text, details;
    QWidget* parent = nullptr;
    // LoadFile blocks while the box is open, so this is queued first. The values are copied out
    // and checked after it returns, when the box is closed.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        details = box->detailedText();
        parent = box->parentWidget();
        box->accept();
    });
    EXPECT_FALSE(form.LoadFile((dir / "lower.dat").string()));
    EXPECT_EQ(title, "Load");
    EXPECT_EQ(text, texts::kFormatError);
    EXPECT_EQ(details, qpath(dir / "lower.dat") + ":1: expected the line \"Index\"");
    EXPECT_EQ(parent, &window);
}

// tolvane FILE, run as a person would start it; the settings show what it loaded.
TEST(ProgramFileArgument, TheFileLoadsAtStartAndABadOneIsRefused) {
    TempDir home;
    writeStore(home / "walk.dat", 2);
    std::ofstream(home / "bad.dat", std::ios::binary) << "index\r\n";
    for (const char* name : {"walk.dat", "bad.dat"}) {
        SCOPED_TRACE(name);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", qpath(home.path()));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(qpath(home.path()));
        program.start(TOLVANE_PROGRAM, {name});  // relative to the working folder
        ASSERT_TRUE(program.waitForStarted(5000));
        // Its message about the load waits for an OK; the program still ends on SIGTERM.
        QThread::msleep(1500);
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitCode(), 0);
        // Both runs share this file. The first stores walk.dat under its full path though it was
        // given a relative name; the second leaves that entry as it was and adds nothing for
        // bad.dat, so both runs expect the same list.
        QSettings kept(qpath(home / "tolvane" / "Tolvane.conf"), QSettings::IniFormat);
        const QStringList files = kept.value(gui::RecentFiles::kFilesKey).toStringList();
        EXPECT_EQ(files, QStringList{qpath(home / "walk.dat")}) << "only the good file counts as loaded";
    }
}

}  // namespace
}  // namespace tolvane::test
