/*
 * Installs the definition at TOLVANE_MIME_XML into a private MIME database and asks QMimeDatabase
 * how it judges files written on the spot. The database is built once for the suite with
 * update-mime-database, and XDG_DATA_DIRS points to it before Qt's first lookup. Sample files go
 * to a directory that belongs to the single test. A core application is enough, as nothing is
 * drawn.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The package's type as the desktop sees it once shared-mime-info has taken it in.
class MimeTypeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held by pointer so that TearDownTestSuite decides when the directory is removed, after
        // the last test has looked things up.
        share_ = new QTemporaryDir;
        const QString packages = share_->filePath("mime/packages");
        ASSERT_TRUE(QDir().mkpath(packages));
        ASSERT_TRUE(QFile::copy(TOLVANE_MIME_XML, packages + "/org.tolvane.Tolvane.xml"));
        QProcess update;
        update.setStandardOutputFile(QProcess::nullDevice());
        update.setStandardErrorFile(QProcess::nullDevice());
        update.start("update-mime-database", {share_->filePath("mime")});
        ASSERT_TRUE(update.waitForFinished(30000));
        ASSERT_EQ(update.exitCode(), 0);
        // Before the first look at the database: the test's types first, then the system's.
        qputenv("XDG_DATA_DIRS", (share_->path() + ":/usr/share").toLocal8Bit());
    }
    static void TearDownTestSuite() { delete share_; }

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = files_.filePath(name);
        // Closed and flushed by its destructor on return, so the bytes are in the file before the
        // database looks at the path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    static inline QTemporaryDir* share_ = nullptr;
    QTemporaryDir files_;
};

TEST_F(MimeTypeTest, SequenceFilesAreKnownByTheirFirstLineNotByTheirName) {
    QFile example(QStringLiteral(TOLVANE_TEST_DATA "/example.dat"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray saved = example.readAll();
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ours;
    };
    // The last case starts with a zero byte, so its length is given: 3 control bytes, 5 letters,
    // CR LF, a space and a digit make 12. It holds the wanted text, but not at the start.
    const Case cases[] = {
        {"walk.dat", saved, true},
        {"no-extension", saved, true},
        {"lines.dat", "Index\n 2 \n 0 \n", true},
        {"negative.dat", "Index\r\n-1 \r\n", true},
        {"other.dat", "hello\n", false},
        {"photos.dat", "Index of my photos\n", false},
        {"binary.dat", QByteArray("\x00\x01\x02Index\r\n 2", 12), false},
    };
    QMimeDatabase db;
    for (const Case& c : cases)
        EXPECT_EQ(db.mimeTypeForFile(file(c.name, c.bytes)).name() == "application/x-tolvane-sequences",
                  c.ours)
            << c.name;
    const QMimeType type = db.mimeTypeForName("application/x-tolvane-sequences");
    ASSERT_TRUE(type.isValid());
    EXPECT_TRUE(type.inherits("text/plain"));
    EXPECT_TRUE(type.globPatterns().isEmpty()) << ".dat and .txt are not ours to claim";
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
