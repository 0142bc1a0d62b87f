/*
 * Runs a simulated servo board behind a pseudo-terminal until a signal stops it or the board
 * vanishes. The command line becomes one set of options; the board is built from its settings and
 * its flash filled before the device exists, so whoever opens the device meets a finished board.
 * Standard output is meant to be read by a program: the device path comes first, then one line
 * with a time stamp for each event. Refused arguments, files and links exit with 2, a device that
 * cannot be opened with 1.
 */
#include <getopt.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/version.h"
#include "files/sequence_file.h"
#include "sim/board.h"
#include "sim/pty_server.h"

namespace {

using tolvane::sim::Board;
using tolvane::sim::BoardSettings;
using tolvane::sim::Clock;

// Ranges are not given here; number() names them when it refuses a value.
constexpr const char* kUsage =
    "Usage: tolvane-board-sim [OPTION]...\n"
    "Plays the servo board behind a pseudo-terminal. The first line printed is the\n"
    "device to open; then one line per frame the board receives.\n"
    "\n"
    "  --paced                 take and send bytes at 9600 bit/s, 8N2\n"
    "  --ack-delay MS          acknowledge MS milliseconds late\n"
    "  --no-ack                never acknowledge\n"
    "  --wrong-ack BYTE        acknowledge with BYTE instead of 255\n"
    "  --early-ack BLOCK:BYTE  acknowledge once more inside image block BLOCK, after its byte BYTE\n"
    "                          (both from 0), before the block is whole\n"
    "  --stray BYTE            send BYTE unasked when the device is first opened\n"
    "  --drip BYTE,MS          send BYTE unasked every MS ms (0: as fast as the line takes)\n"
    "  --stop-reply-after K    break off a read reply after K bytes\n"
    "  --announce-extra K      a read reply announces K image bytes it never sends\n"
    "  --vanish-after K        vanish after taking K bytes: close the device and exit\n"
    "  --flash FILE            fill the flash from a sequence file\n"
    "  --link PATH             also make PATH a symbolic link to the device\n"
    "  --help                  show this and exit\n"
    "  --version               show the version and exit\n";

// The type the language lets a signal handler write. The server gets it by reference and looks at
// it again after each wait.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

// Does not return, so callers go on as if their check had held. std::exit runs no destructors of
// main's locals; the system closes the descriptors.
void fail(const std::string& message) {
    std::fprintf(stderr, "tolvane-board-sim: %s\n", message.c_str());
    std::exit(2);
}

// The whole text must be one decimal number: for "12x" the parse stops at the x, short of the end,
// and an empty text or one with a leading space or plus sign fails as well. A number too large for
// int sets `ec` and is refused with the same message.
int number(std::string_view option, std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        fail(std::string(option) + ": '" + std::string(text) + "' is not a number from " +
             std::to_string(low) + " to " + std::to_string(high));
    return value;
}

// `stray` is kept out of `settings` on purpose: the board would send its own strayByte as soon as
// it exists, while the server holds this one back until the device is first opened.
struct Options {
    BoardSettings settings;
    std::optional<std::uint8_t> stray;
    std::optional<std::string> flashFile;
    std::optional<std::string> link;
};

Options parseOptions(int argc, char** argv) {
    // Numbered from 1, so the values stay clear of -1, the end of the options, and of '?', which
    // getopt_long returns for an option it refuses.
    enum {
        kPaced = 1,
        kAckDelay,
        kNoAck,
        kWrongAck,
        kEarlyAck,
        kStray,
        kDrip,
        kStopReply,
        kAnnounce,
        kVanish,
        kFlash,
        kLink,
        kHelp,
        kVersion
    };
    // The null flag pointers make getopt_long return the last field of an entry. The row of zeros
    // ends the table and must stay last.
    static const option longOptions[] = {
        {"paced", no_argument, nullptr, kPaced},
        {"ack-delay", required_argument, nullptr, kAckDelay},
        {"no-ack", no_argument, nullptr, kNoAck},
        {"wrong-ack", required_argument, nullptr, kWrongAck},
        {"early-ack", required_argument, nullptr, kEarlyAck},
        {"stray", required_argument, nullptr, kStray},
        {"drip", required_argument, nullptr, kDrip},
        {"stop-reply-after", required_argument, nullptr, kStopReply},
        {"announce-extra", required_argument, nullptr, kAnnounce},
        {"vanish-after", required_argument, nullptr, kVanish},
        {"flash", required_argument, nullptr, kFlash},
        {"link", required_argument, nullptr, kLink},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    // Fits a 32-bit int, which the counts are stored in.
    constexpr int kMaxCount = 1'000'000'000;
    Options o;
    int c;
    // The empty string declares no short options, so -h or -v ends in the default case. An option
    // given twice keeps its last value.
    while ((c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        // optarg is null for options without an argument, and a string_view must not be built from
        // null.
        const std::string_view arg = optarg ? optarg : "";
        switch (c) {
            case kPaced:
                o.settings.paced = true;
                break;
            case kAckDelay:
                o.settings.ackDelay = std::chrono::milliseconds(number("--ack-delay", arg, 0, 3'600'000));
                break;
            case kNoAck:
                o.settings.neverAck = true;
                break;
            case kWrongAck:
                o.settings.wrongAck = static_cast<std::uint8_t>(number("--wrong-ack", arg, 0, 255));
                break;
            case kEarlyAck: {
                // Split at the first colon; a second one stays in the right half, where number()
                // refuses it. Blocks run to 65535 / 256 = 255. Bytes end at 254 because byte 255
                // would complete the 256-byte block, and the acknowledgement would no longer be
                // early.
                const std::size_t colon = arg.find(':');
                if (colon == std::string_view::npos)
                    fail("--early-ack: '" + std::string(arg) + "' is not BLOCK:BYTE");
                o.settings.earlyAck =
                    BoardSettings::EarlyAck{number("--early-ack", arg.substr(0, colon), 0, 0xFFFF / 256),
                                            number("--early-ack", arg.substr(colon + 1), 0, 254)};
                break;
            }
            case kStray:
                o.stray = static_cast<std::uint8_t>(number("--stray", arg, 0, 255));
                break;
            case kDrip: {
                // Split as for --early-ack: "255,2" means byte 255 every 2 ms.
                const std::size_t comma = arg.find(',');
                if (comma == std::string_view::npos)
                    fail("--drip: '" + std::string(arg) + "' is not BYTE,MS");
                o.settings.drip = BoardSettings::Drip{
                    static_cast<std::uint8_t>(number("--drip", arg.substr(0, comma), 0, 255)),
                    std::chrono::milliseconds(number("--drip", arg.substr(comma + 1), 0, 3'600'000))};
                break;
            }
            case kStopReply:
                o.settings.stopReplyAfter = number("--stop-reply-after", arg, 0, kMaxCount);
                break;
            case kAnnounce:
                o.settings.announceExtra = number("--announce-extra", arg, 0, 0xFFFF);
                break;
            case kVanish:
                o.settings.vanishAfter = number("--vanish-after", arg, 0, kMaxCount);
                break;
            case kFlash:
                o.flashFile = std::string(arg);
                break;
            case kLink:
                o.link = std::string(arg);
                break;
            case kHelp:
                std::fputs(kUsage, stdout);
                // Output is buffered, so a full disk may show only at the flush; help that was not
                // written exits with 2. The exit also keeps this case from running into the next.
                std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2);
            case kVersion:
                std::printf("tolvane-board-sim %s\n", tolvane::kVersion);
                std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2);
            default:  // getopt_long has said what is wrong
                std::fputs("Try 'tolvane-board-sim --help'.\n", stderr);
                std::exit(2);
        }
    }
    // getopt_long moves arguments that are not options to the end, so whatever is left from optind
    // on was not asked for.
    if (optind < argc) fail(std::string("unexpected argument '") + argv[optind] + "'");
    return o;
}

// Must run before the device is opened, as a bad file ends the program here. The binary mode hands
// the bytes to the parser unchanged.
void loadFlashFile(Board& board, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path + ": " + std::strerror(errno));
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto store = tolvane::readSequenceFile(bytes, ".");
    if (!store) fail(path + ": not a sequence file");
    board.loadFlash(*store);
}

// An old link from an earlier run is replaced; anything else at the path is left alone.
void makeLink(const std::string& link, const std::string& device) {
    // lstat looks at the link itself, so one left pointing to a device long gone is still
    // recognised. Over a file or folder symlink fails, and the message says why.
    struct stat st {};
    if (lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(link.c_str());
    if (symlink(device.c_str(), link.c_str()) != 0) fail("--link " + link + ": " + std::strerror(errno));
}

// Takes the link away only while it still points to this run's device; another simulator may have
// claimed the path since.
void removeLink(const std::string& link, const std::string& device) {
    // One byte more than the device name, because readlink cuts off silently: with exactly 10
    // bytes a link to /dev/pts/31 would read as /dev/pts/3 and be removed by mistake.
    std::string target(device.size() + 1, '\0');
    const ssize_t n = readlink(link.c_str(), target.data(), target.size());
    if (n >= 0 && std::string_view(target.data(), static_cast<std::size_t>(n)) == device)
        unlink(link.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    Board board(options.settings);
    if (options.flashFile) loadFlashFile(board, *options.flashFile);

    // Signals wait until the server is in its poll, so none is lost between a
    // look at the stop flag and the wait.
    sigset_t handled, waitMask;
    sigemptyset(&handled);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, s);
    // waitMask receives the mask from before the block; the server waits with it, which lets the
    // signals in only there.
    sigprocmask(SIG_BLOCK, &handled, &waitMask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction a {};
        a.sa_handler = requestStop;
        sigaction(s, &a, nullptr);
    }
    // With the reader of standard output gone, printing then fails instead of ending the process,
    // and the link is still removed below.
    std::signal(SIGPIPE, SIG_IGN);

    // The server keeps a reference to the board, so the board must be declared before it.
    tolvane::sim::PtyServer server(board, options.stray);
    std::string error;
    if (!server.open(error)) {
        std::fprintf(stderr, "tolvane-board-sim: %s\n", error.c_str());
        return 1;
    }
    // Only now is the device path known. The link is made before the path is printed, so whoever
    // waits for the first line finds the link in place.
    if (options.link) makeLink(*options.link, server.devicePath());

    const auto start = Clock::now();
    // Flushed line by line: into a pipe the output would otherwise sit in the buffer while a
    // reader waits for it.
    auto print = [start](const std::string& line) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        std::printf("%6lld ms  %s\n", static_cast<long long>(ms), line.c_str());
        std::fflush(stdout);
    };
    board.onFrame = print;

    std::printf("%s\n", server.devicePath().c_str());
    std::fflush(stdout);
    server.run(stopRequested, waitMask, print);
    if (board.vanished()) print("vanished");

    // The path is still known after the board vanished: closing the master resets only the
    // descriptor.
    if (options.link) removeLink(*options.link, server.devicePath());
    return 0;
}
