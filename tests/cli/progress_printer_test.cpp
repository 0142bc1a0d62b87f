/*
 * Checks the progress line in its two forms: redrawn in place on a terminal, and as separate lines
 * for a pipe. The printer writes into a string and asks callbacks for width and time, so a test
 * sets both and needs no real terminal or waiting. Redraws are separated by carriage returns, and
 * the text after the last one is what the user would see.
 */
#include "cli/progress_printer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tolvane::test {
namespace {

using cli::ProgressPrinter;
using namespace std::chrono_literals;

// The printer refers to `out` and, through its callbacks, to this object. It is therefore declared
// last, after all it uses, and a Terminal must not be copied or moved.
struct Terminal {
    QString text;
    QTextStream out{&text};
    int columns = 80;
    ProgressPrinter::Clock::time_point now{};
    ProgressPrinter printer{out, true, [this] { return columns; }, [this] { return now; }};

    // What the last redraw put on the line, without the blanking after it.
    QString line() const { return text.split('\r').last().trimmed(); }
    // A transfer of 24064 bytes at 960 bytes a second, `seconds` in.
    void at(int seconds) {
        // The time is set before update(), which may ask for it while drawing.
        now = ProgressPrinter::Clock::time_point{} + std::chrono::seconds(seconds);
        printer.update(960LL * seconds, 24064);
    }
};

TEST(ProgressPrinter, TheLineFitsTheTerminalWithWhatRoomAllows) {
    struct Case {
        int columns;
        QStringList shown;
        QStringList left;
    };
    // After 12 s, 11520 of 24064 bytes are done: 47.9 %, shown as 47 without rounding up. The
    // remaining 12544 bytes at 960 a second take 13 s. As room shrinks the byte count goes first,
    // then the rate, then bar and time left; at 8 columns the label itself is cut to 7 characters.
    const Case cases[] = {
        {120, {"[###", " 47%", "0:13 left", "960 B/s", "11520/24064 B"}, {}},
        {80, {"[###", " 47%", "0:13 left", "960 B/s", "11520/24064 B"}, {}},
        {60, {"[###", " 47%", "0:13 left", "960 B/s"}, {"11520/24064 B"}},
        {40, {"[###", " 47%", "0:13 left"}, {"960 B/s", "11520/24064 B"}},
        {24, {"Programming  47%"}, {"[", "left"}},
        {8, {"Program"}, {"%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        Terminal t;
        t.columns = c.columns;
        t.printer.begin("Programming");
        t.at(0);
        t.at(12);
        const QString line = t.line();
        // Strictly less, because filling the last column can make a terminal wrap, and a carriage
        // return would then no longer reach the start of the line.
        EXPECT_LT(line.size(), c.columns) << line.toStdString();
        for (const QString& piece : c.shown) EXPECT_TRUE(line.contains(piece)) << line.toStdString();
        for (const QString& piece : c.left) EXPECT_FALSE(line.contains(piece)) << line.toStdString();
    }
}

TEST(ProgressPrinter, AResizedTerminalIsMetAtTheNextRedraw) {
    Terminal t;
    t.printer.begin("Reading");
    t.at(0);
    t.at(5);
    // Measured without trimming, since blanks also occupy columns that the next redraw has to
    // cover.
    const qsizetype wide = t.text.split('\r').last().size();
    t.columns = 40;
    t.at(6);
    // The shorter line blanks what the longer one left, but never past the narrower edge.
    const QString drawn = t.text.split('\r').last();
    EXPECT_EQ(drawn.size(), std::min<qsizetype>(wide, 39));
    EXPECT_LT(t.line().size(), 40);
    t.printer.end(true);
    EXPECT_TRUE(t.text.endsWith("\n"));
    // Only 6 s of the transfer were reported, so the 100% comes from end(true) and not from an
    // update.
    EXPECT_TRUE(t.text.split('\r').last().contains("100%"));
}

TEST(ProgressPrinter, APipeGetsPlainLinesEveryTenth) {
    QString text;
    QTextStream out(&text);
    ProgressPrinter printer(out, false, [] { return 0; });
    printer.begin("Reading");
    // Steps of 7 skip most exact tenths and stop at 994. The updates therefore give the ten lines
    // from 0% to 90%, and end(true) adds the eleventh with 1000/1000.
    for (int done = 0; done <= 1000; done += 7) printer.update(done, 1000);
    printer.end(true);
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "Reading: 0% (0/1000 bytes)");
    EXPECT_EQ(lines[10], "Reading: 100% (1000/1000 bytes)");
}

}  // namespace
}  // namespace tolvane::test
