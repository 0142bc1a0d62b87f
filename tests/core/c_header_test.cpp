/*
 * Checks the C code exported from a sequence store by handing it to real compilers, not only by
 * searching its text. The fixture gives each test its own directory; a test writes the header and
 * small C sources there, and run() builds and starts them through the shell. The programs print
 * the exported bytes, which are compared with what programHeader and imageStream give for the same
 * store. Other tests cross-compile the README's player for two microcontrollers, link two exports
 * into one program, and check names, offsets and the empty store.
 */
#include "files/c_header.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/flash_image.h"
#include "support/sample_stores.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// Prints every byte of both arrays, from a second file so that the header is
// also seen included where nothing of it is used.
constexpr const char* kProgram = R"(#include <stdio.h>
#define TOLVANE_IMPLEMENTATION
#include "sequences.h"
int main(void) {
    int i;
    for (i = 0; i < (int)sizeof tolvane_table; ++i) printf("%d ", tolvane_table[i]);
    printf("| %d |", TOLVANE_IMAGE_BYTES);
    for (i = 0; i < TOLVANE_IMAGE_BYTES; ++i) printf(" %d", tolvane_image[i]);
    return 0;
}
)";
// Includes the header without defining the implementation macro, so the arrays must neither be
// defined twice at link time nor cause a warning for being unused.
constexpr const char* kUnused = "#include \"sequences.h\"\nint tolvane_unused_here(void) { return 0; }\n";

// Builds the text that kProgram prints, so the spacing of the two must be changed together: a
// space after each table byte, the image size between bars, then a space before each image byte.
std::string expectedOutput(const SequenceStore& store) {
    const std::vector<std::uint8_t> header = programHeader(tableOf(store));
    const std::vector<std::uint8_t> image = imageStream(store);
    std::string out;
    // The first three bytes of the programming header are not part of the exported table; the
    // bytes after them must equal it.
    for (std::size_t i = 3; i < header.size(); ++i) out += std::to_string(header[i]) + ' ';
    out += "| " + std::to_string(image.size()) + " |";
    for (std::uint8_t b : image) out += ' ' + std::to_string(b);
    return out;
}

// Returns what the command writes to its standard output. Callers add 2>&1 to the compiler's part,
// so a warning or error ends up in the text and breaks the comparison. An empty result means
// success without a word.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "popen failed";
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    // A silent failure must not look like success, so a status other than 0 leaves a mark in the
    // text.
    if (::pclose(p) != 0) out += " [failed]";
    return out;
}

class CHeaderCompiled : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvane-c-header-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why it is given the string's own writable
        // buffer and the name is taken from it afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a compiler reads it. The same holds for the other files written this way.
        std::ofstream(dir / "main.c") << kProgram;
        std::ofstream(dir / "unused.c") << kUnused;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(CHeaderCompiled, HoldsTheProgrammingStreamUnderCAndCxxWithoutAWarning) {
    const std::string d = dir.string();
    const std::string asC = std::string(TOLVANE_CC) + " -std=c99 -Wall -Wextra -Wpedantic -Werror -o " + d +
                            "/c " + d + "/main.c " + d + "/unused.c 2>&1 && " + d + "/c";
    // The sources end in .c, so -x c++ is needed to have them compiled as C++.
    const std::string asCxx = std::string(TOLVANE_CXX) +
                              " -x c++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -o " + d + "/cxx " + d +
                              "/main.c " + d + "/unused.c 2>&1 && " + d + "/cxx";
    for (const NamedStore& sample : sampleStores()) {
        SCOPED_TRACE(sample.name);
        // Each sample overwrites the header, and both commands then build again from it.
        std::ofstream(dir / "sequences.h") << writeCHeader(sample.store);
        const std::string expected = expectedOutput(sample.store);
        EXPECT_EQ(run(asC), expected);
        EXPECT_EQ(run(asCxx), expected);
    }
}

TEST_F(CHeaderCompiled, NamesTheRobotsChannels) {
    std::array<std::string, kChannels> names{};
    names[4] = "jaw";
    names[5] = "Jaw";             // the same identifier: numbered
    names[7] = "left knee */ x";  // must not end its comment
    names[9] = "\u00e4";          // nothing of it is an identifier
    names[10] = "up/*down*/*";    // must not open a comment inside its own either
    // The options are the prefix, whether the export is split into header and source, and the
    // channel names.
    const std::string header = writeCHeader(storeOfSteps(1), {"tolvane", false, names});
    EXPECT_NE(header.find("/* Ch4: jaw */\n#define TOLVANE_CH_JAW 4\n"), std::string::npos) << header;
    EXPECT_NE(header.find("/* Ch7: left knee * / x */\n#define TOLVANE_CH_LEFT_KNEE_X 7\n"),
              std::string::npos);
    EXPECT_NE(header.find("/* Ch10: up/ *down* / * */\n"), std::string::npos);
    EXPECT_EQ(writeCHeader(storeOfSteps(1)).find("TOLVANE_CH_"), std::string::npos);
    std::ofstream(dir / "sequences.h") << header;
    std::ofstream(dir / "names.c")
        << "#include <stdio.h>\n#include \"sequences.h\"\n"
           "int main(void) { printf(\"%d %d %d %d\", TOLVANE_CH_JAW, TOLVANE_CH_JAW_5, "
           "TOLVANE_CH_LEFT_KNEE_X, TOLVANE_CH_9); return 0; }\n";
    const std::string d = dir.string();
    // Each macro has its channel number as value. Jaw collides with jaw and becomes JAW_5, and the
    // name that leaves no identifier falls back to its number, TOLVANE_CH_9.
    EXPECT_EQ(run(std::string(TOLVANE_CC) + " -std=c99 -Wall -Wextra -Wpedantic -Werror -o " + d + "/n " + d +
                  "/names.c 2>&1 && " + d + "/n"),
              "4 5 7 9");
    const struct {
        std::string name;
        std::string id;
    } ids[] = {
        {"jaw", "JAW"}, {"left knee", "LEFT_KNEE"}, {"  Kiefer-2 ", "KIEFER_2"}, {"\u00e4", ""}, {"", ""}};
    // Letters become capitals, a run of other characters between them becomes one underscore, and
    // such characters at either end are dropped. An empty result tells the caller that no
    // identifier is left.
    for (const auto& c : ids) EXPECT_EQ(identifierOf(c.name), c.id) << c.name;
}

TEST(CHeader, NamesEachSequenceByItsFirstByte) {
    SequenceStore store = storeOfSteps(1);
    store.SeqStepCount[2] = 5;
    const std::string text = writeCHeader(store);
    // A step takes 14 bytes, so one step in sequence 0 and five in sequence 2 make 6 * 14 = 84.
    EXPECT_NE(text.find("#define TOLVANE_IMAGE_BYTES 84\n"), std::string::npos);
    // Step count and first byte are two bytes each, high byte first: 0, 5 is 5 steps and 0, 14 is
    // byte 14, right after the single step of sequence 0.
    EXPECT_NE(text.find("0, 5, 0, 14, /* sequence 2: 5 steps from byte 14 */"), std::string::npos) << text;
    EXPECT_NE(text.find("/* sequence 2 from byte 14 */"), std::string::npos);
    // Sequence 1 has no steps and so gets no mark in the image.
    EXPECT_EQ(text.find("/* sequence 1 from"), std::string::npos);

    const std::string empty = writeCHeader({});
    EXPECT_NE(empty.find("#define TOLVANE_IMAGE_BYTES 0\n"), std::string::npos);
    // The size is given as 0, but the array keeps room for one step, since standard C has no
    // arrays of length zero.
    EXPECT_NE(empty.find("tolvane_image[14]"), std::string::npos);
}

// The README's player, as firmware would take it.
std::string readmePlayer() {
    std::ifstream in(TOLVANE_README);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t play = text.find("void play(");
    // Searches backwards from the function to the opening of its own code block, so earlier C
    // blocks in the README do not matter.
    const std::size_t start = text.rfind("```c\n", play);
    const std::size_t end = text.find("```", play);
    if (play == std::string::npos || start == std::string::npos || end == std::string::npos) return {};
    // The 5 is the length of the opening fence with its line break. If a piece is not found the
    // result is empty, which the caller's search for the include line reports.
    return text.substr(start + 5, end - start - 5);
}

// What the README leaves to the firmware, and a main that plays every sequence.
constexpr const char* kBoard = R"(#include <stdint.h>
void servo_set(int channel, uint8_t position);
void delay_ms(uint16_t ms);
)";
// Calls all 16 sequences, so the player also meets those without steps. The volatile variables
// keep the compiler from dropping the writes that stand for servos and delays.
constexpr const char* kBoardMain = R"(#include <stdint.h>
void play(int s);
volatile uint8_t servo[12];
volatile uint32_t waited;
void servo_set(int channel, uint8_t position) { servo[channel] = position; }
void delay_ms(uint16_t ms) { waited += ms; }
int main(void) {
    int s;
    for (s = 0; s < 16; ++s) play(s);
    return servo[0];
}
)";

TEST_F(CHeaderCompiled, TheReadmePlayerBuildsForAvrAndCortexM0WithAFullStoreInFlash) {
    const std::string player = readmePlayer();
    ASSERT_NE(player.find("#include \"sequences.h\""), std::string::npos) << "no player in the README";
    std::ofstream(dir / "player.c") << player;
    std::ofstream(dir / "board.h") << kBoard;
    std::ofstream(dir / "main.c") << kBoardMain;
    // A second file that includes the header links to the same bytes.
    std::ofstream(dir / "unused.c") << kUnused;
    // As many whole steps as the flash can hold, the largest image a player has to cope with.
    std::ofstream(dir / "sequences.h") << writeCHeader(storeOfSteps(kFlashBytes / kBytesPerStep));
    const std::string d = dir.string();
    // The board's functions come in through -include, because the README's code calls them without
    // declaring them.
    const std::string sources = " -include " + d + "/board.h " + d + "/player.c " + d + "/main.c " + d +
                                "/unused.c -o " + d + "/firmware.elf 2>&1";
    const struct {
        const char* name;
        std::string compiler;
        std::string flags;
        const char* symbol;  // where the image must be: program memory (text) or read-only data
    } targets[] = {
        {"avr", TOLVANE_AVR_CC, " -mmcu=atmega328p -Os -std=c99 -Wall -Wextra -Werror", " T tolvane_image"},
        {"cortex-m0", TOLVANE_ARM_CC,
         // No C library: what is tried is the link itself, from main.
         " -mcpu=cortex-m0 -mthumb -Os -std=c99 -Wall -Wextra -Werror -nostdlib -Wl,-e,main",
         " R tolvane_image"},
    };
    int built = 0;
    for (const auto& target : targets) {
        SCOPED_TRACE(target.name);
        // An empty name means that this compiler is not available; the target is passed over and
        // not counted as built.
        if (target.compiler.empty()) continue;
        // On AVR plain const arrays would be copied into the 2 KB of RAM and not fit.
        EXPECT_EQ(run(target.compiler + target.flags + sources), "");
        // Cuts the three letters of gcc and puts nm in their place, so avr-gcc leads to avr-nm of
        // the same toolchain. The symbols must be read now, as the next target writes to the same
        // firmware.elf.
        const std::string nm = target.compiler.substr(0, target.compiler.size() - 3) + "nm";
        const std::string symbols = run(nm + " " + d + "/firmware.elf");
        EXPECT_NE(symbols.find(target.symbol), std::string::npos) << symbols;
        ++built;
    }
    // The skip comes after the loop, so a target that could be built has been checked, and a
    // failure there still counts.
    if (built < 2)
        GTEST_SKIP() << "avr-gcc or arm-none-eabi-gcc is not installed (scripts/setup installs them)";
}

TEST_F(CHeaderCompiled, TwoExportsOneOfThemSplitLinkIntoOneProgram) {
    SequenceStore walk = storeOfSteps(3);
    SequenceStore wave = storeOfSteps(20);
    // The walk export is a single header, whose arrays are defined in the one file that sets
    // WALK_IMPLEMENTATION. The wave export is split, so its arrays come from wave.c and no macro
    // is set for it. The prefix Wave gives capitals in macros and small letters in array names.
    std::ofstream(dir / "walk.h") << writeCHeader(walk, {"walk"});
    std::ofstream(dir / "wave.h") << writeCHeader(wave, {"Wave", true});
    std::ofstream(dir / "wave.c") << writeCSource(wave, "wave.h", {"Wave", true});
    std::ofstream(dir / "main.c") << R"(#include <stdio.h>
#define WALK_IMPLEMENTATION
#include "walk.h"
#include "wave.h"
int main(void) {
    printf("%d %d %d %d", WALK_IMAGE_BYTES, WAVE_IMAGE_BYTES, walk_image[14], wave_image[WAVE_IMAGE_BYTES - 1]);
    return 0;
}
)";
    // A second user of both headers: it fails to link if either export defines its arrays in more
    // than one file.
    std::ofstream(dir / "other.c") << "#include \"walk.h\"\n#include \"wave.h\"\n"
                                      "int other(void) { return walk_table[0] + wave_table[0]; }\n";
    const std::string d = dir.string();
    const std::vector<std::uint8_t> walkImage = imageStream(walk), waveImage = imageStream(wave);
    // Byte 14 is the first one after the first step of walk, and the last byte of wave shows that
    // its image is complete to the end.
    const std::string expected = std::to_string(walkImage.size()) + ' ' + std::to_string(waveImage.size()) +
                                 ' ' + std::to_string(walkImage[14]) + ' ' + std::to_string(waveImage.back());
    EXPECT_EQ(run(std::string(TOLVANE_CC) + " -std=c99 -Wall -Wextra -Wpedantic -Werror -o " + d + "/two " +
                  d + "/main.c " + d + "/other.c " + d + "/wave.c 2>&1 && " + d + "/two"),
              expected);
}

TEST_F(CHeaderCompiled, TheReadmePlayerOfAnEmptyStoreGivesNoArrayBoundsWarning) {
    std::ofstream(dir / "player.c") << readmePlayer();
    std::ofstream(dir / "board.h") << kBoard;
    std::ofstream(dir / "sequences.h") << writeCHeader({});
    const std::string d = dir.string();
    // Only compiled, not linked, so no main is needed. GCC's bounds analysis works along with the
    // optimiser, which makes -O2 part of the check.
    EXPECT_EQ(
        run(std::string(TOLVANE_CC) + " -std=c99 -O2 -Wall -Wextra -Warray-bounds -Werror -c -include " + d +
            "/board.h " + d + "/player.c -o " + d + "/player.o 2>&1"),
        "");
}

TEST(CHeader, TakesOnlyCNamesForItsPrefix) {
    for (const char* good : {"tolvane", "Arm_2", "_x"}) EXPECT_TRUE(isCHeaderName(good)) << good;
    // The prefix begins macro and array names, so what is not a plain ASCII identifier is refused:
    // an empty name, a leading digit, punctuation, a space, a quote or an accented letter.
    for (const char* bad : {"", "2arm", "arm-left", "a b", "x\"y", "caf\xc3\xa9"})
        EXPECT_FALSE(isCHeaderName(bad)) << bad;
}

}  // namespace
}  // namespace tolvane::test
