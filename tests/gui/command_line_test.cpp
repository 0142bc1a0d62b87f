/*
 * Checks how an argument list becomes a CommandLine: port bindings, a file to load, or an exit
 * code with text for output or errors.
 */
#include "gui/command_line.h"

#include <gtest/gtest.h>

namespace tolvane::gui {
namespace {

// Puts a program name first, as in argv, so the cases list only the arguments proper.
CommandLine parse(QStringList arguments) {
    arguments.prepend("tolvane");
    return CommandLine::parse(arguments);
}

TEST(CommandLineTest, PortsBindForTheRunAndTheLastBindingOfAPortWins) {
    // Covers both spellings of the option; in the joined one the second equals sign parts port 8
    // from its device.
    const CommandLine line =
        parse({"--port", "1=/dev/pts/4", "--port=8=/tmp/board", "--port", "1=/dev/pts/5"});
    EXPECT_FALSE(line.exitCode);
    EXPECT_EQ(line.ports, (std::map<int, QString>{{1, "/dev/pts/5"}, {8, "/tmp/board"}}));
}

TEST(CommandLineTest, HelpAndVersionEndTheRunWell) {
    const CommandLine help = parse({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--port <N=DEVICE>"));
    const CommandLine version = parse({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Tolvane 3.0\n");
}

TEST(CommandLineTest, OneFileIsLoadedAtStart) {
    EXPECT_EQ(parse({"--simulate", "work/walk.dat"}).file, "work/walk.dat");
    EXPECT_TRUE(parse({}).file.isEmpty());
    EXPECT_TRUE(parse({"--help"}).out.contains("FILE"));
}

TEST(CommandLineTest, ABadArgumentEndsTheRunWithAMessage) {
    // Ports 0 and 9 lie just outside the accepted 1 and 8. The rest lack a number, a device or a
    // value, name an unknown option, or give two files.
    for (const QStringList& arguments :
         {QStringList{"--port", "0=/dev/x"}, QStringList{"--port", "9=/dev/x"},
          QStringList{"--port", "one=/dev/x"}, QStringList{"--port", "1="}, QStringList{"--port", "/dev/x"},
          QStringList{"--port"}, QStringList{"--bogus"}, QStringList{"a.dat", "b.dat"}}) {
        const CommandLine line = parse(arguments);
        EXPECT_EQ(line.exitCode, CommandLine::kUsageError) << arguments.join(' ').toStdString();
        EXPECT_FALSE(line.err.isEmpty()) << arguments.join(' ').toStdString();
        EXPECT_TRUE(line.ports.empty());
    }
}

}  // namespace
}  // namespace tolvane::gui
