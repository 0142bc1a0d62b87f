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
#include "sequences.h"
int main(void) {
    int i;
    for (i = 0; i < (int)sizeof tolvane_table; ++i) printf("%d ", tolvane_table[i]);
    printf("| %d |", TOLVANE_IMAGE_BYTES);
    for (i = 0; i < TOLVANE_IMAGE_BYTES; ++i) printf(" %d", tolvane_image[i]);
    return 0;
}
)";
constexpr const char* kUnused = "#include \"sequences.h\"\nint tolvane_unused_here(void) { return 0; }\n";

std::string expectedOutput(const SequenceStore& store) {
    const std::vector<std::uint8_t> header = programHeader(tableOf(store));
    const std::vector<std::uint8_t> image = imageStream(store);
    std::string out;
    for (std::size_t i = 3; i < header.size(); ++i) out += std::to_string(header[i]) + ' ';
    out += "| " + std::to_string(image.size()) + " |";
    for (std::uint8_t b : image) out += ' ' + std::to_string(b);
    return out;
}

std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "popen failed";
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    if (::pclose(p) != 0) out += " [failed]";
    return out;
}

class CHeaderCompiled : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvane-c-header-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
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
    const std::string asCxx = std::string(TOLVANE_CXX) +
                              " -x c++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -o " + d + "/cxx " + d +
                              "/main.c " + d + "/unused.c 2>&1 && " + d + "/cxx";
    for (const NamedStore& sample : sampleStores()) {
        SCOPED_TRACE(sample.name);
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
    const std::string header = writeCHeader(storeOfSteps(1), names);
    EXPECT_NE(header.find("/* Ch4: jaw */\n#define TOLVANE_CH_JAW 4\n"), std::string::npos) << header;
    EXPECT_NE(header.find("/* Ch7: left knee * / x */\n#define TOLVANE_CH_LEFT_KNEE_X 7\n"),
              std::string::npos);
    EXPECT_EQ(writeCHeader(storeOfSteps(1)).find("TOLVANE_CH_"), std::string::npos);
    std::ofstream(dir / "sequences.h") << header;
    std::ofstream(dir / "names.c")
        << "#include <stdio.h>\n#include \"sequences.h\"\n"
           "int main(void) { printf(\"%d %d %d %d\", TOLVANE_CH_JAW, TOLVANE_CH_JAW_5, "
           "TOLVANE_CH_LEFT_KNEE_X, TOLVANE_CH_9); return 0; }\n";
    const std::string d = dir.string();
    EXPECT_EQ(run(std::string(TOLVANE_CC) + " -std=c99 -Wall -Wextra -Wpedantic -Werror -o " + d + "/n " + d +
                  "/names.c 2>&1 && " + d + "/n"),
              "4 5 7 9");
    const struct {
        std::string name;
        std::string id;
    } ids[] = {
        {"jaw", "JAW"}, {"left knee", "LEFT_KNEE"}, {"  Kiefer-2 ", "KIEFER_2"}, {"\u00e4", ""}, {"", ""}};
    for (const auto& c : ids) EXPECT_EQ(identifierOf(c.name), c.id) << c.name;
}

TEST(CHeader, NamesEachSequenceByItsFirstByte) {
    SequenceStore store = storeOfSteps(1);
    store.SeqStepCount[2] = 5;
    const std::string text = writeCHeader(store);
    EXPECT_NE(text.find("#define TOLVANE_IMAGE_BYTES 84\n"), std::string::npos);
    EXPECT_NE(text.find("0, 5, 0, 14, /* sequence 2: 5 steps from byte 14 */"), std::string::npos) << text;
    EXPECT_NE(text.find("/* sequence 2 from byte 14 */"), std::string::npos);
    EXPECT_EQ(text.find("/* sequence 1 from"), std::string::npos);

    const std::string empty = writeCHeader({});
    EXPECT_NE(empty.find("#define TOLVANE_IMAGE_BYTES 0\n"), std::string::npos);
    EXPECT_NE(empty.find("tolvane_image[1]"), std::string::npos);
}

}  // namespace
}  // namespace tolvane::test
