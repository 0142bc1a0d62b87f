// Transfers with the board, timed against the line itself: the simulator
// paces every byte at 9600 bit/s 8N2, so whatever the program adds on top of
// the bytes' own time shows as a ratio above 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board_sim_rig.h"
#include "link/board_protocol.h"
#include "link/flash_image.h"
#include "support/temp_dir.h"

namespace {

using tolvane::kBytesPerStep;
using tolvane::kFlashBytes;
using tolvane::bench::BoardSimRig;
using tolvane::bench::lineSeconds;
using tolvane::bench::SteadyClock;

// At most 2 % on top of the bytes' own time: 9600 bytes take 11 s on the line, so 11.22 s still
// passes.
constexpr double kTransferTarget = 1.02;
// CPU time of all threads as a share of the wall time, so 0.02 means 200 ms in a wait of 10 s.
constexpr double kWaitCpuTarget = 0.02;
// The largest store the editor makes: a step more would pass the flash.
constexpr int kFullStoreSteps = kFlashBytes / kBytesPerStep;
// The one-byte commands cross the line as well, so they belong in the expected time.
constexpr int kEraseFrameBytes = 1;
constexpr int kReadFrameBytes = 1;

// Multiples of 20 from 20 to 32000. The product is taken before the remainder: step 124 gives
// 1612, remainder 12, so 13 * 20 = 260.
int storeDuration(int step) { return 20 * (1 + step * 13 % 1600); }

using Strings = std::vector<std::string>;

// Compares the measured seconds with the line's own time for `lineBytes`, which must not be zero.
// It also sets the iteration's time, so a benchmark calls it once per pass.
void reportTransfer(benchmark::State& state, const char* what, long long lineBytes, double measured) {
    const double line = lineSeconds(lineBytes);
    const double ratio = measured / line;
    const bool pass = ratio <= kTransferTarget;
    std::printf(
        "  %s: %lld bytes on the line; measured %.3f s, line %.3f s, ratio %.4f (target <= %.2f) %s\n", what,
        lineBytes, measured, line, ratio, kTransferTarget, tolvane::bench::verdict(pass));
    std::fflush(stdout);
    state.counters["measured_s"] = measured;
    state.counters["line_s"] = line;
    state.counters["ratio"] = ratio;
    state.counters["pass"] = pass ? 1 : 0;
    state.SetIterationTime(measured);
}

// The board acknowledges whole blocks only, so nothing answers for the last,
// partial block: the program tells "Programmed!" once that block has left
// the PC and, by the line's rate, crossed the line (a few ms after the board
// took its last byte). The time that counts is until the board has the last
// byte: a byte sent after the message is taken one byte time after it, and
// the simulator's log says when.
void BM_ProgramFullStorePaced(benchmark::State& state) {
    for (auto _ : state) {
        BoardSimRig rig({"--paced"});
        if (!rig.ready()) {
            state.SkipWithError(rig.error.c_str());
            return;
        }
        auto& form = *rig.form;
        tolvane::bench::fillStore(form, kFullStoreSteps, storeDuration);
        const int image = form.data.TotalBytes;
        const long long sent = kEraseFrameBytes + tolvane::board::kProgramHeaderBytes + image;
        const std::size_t before = rig.simLineCount();
        rig.abortAfter(120'000);
        const auto start = SteadyClock::now();
        form.CommandFlash.click();
        const double told = tolvane::bench::secondsBetween(start, SteadyClock::now());
        rig.port.output({tolvane::board::kResetFrame});
        rig.port.waitForWritten(1000);
        rig.disarm();
        const Strings shown = rig.texts();
        if (shown != Strings{"Data Flash Erased", "Data Flash Programmed!"}) {
            state.SkipWithError(("programming ended with: " + (shown.empty() ? "" : shown.back())).c_str());
            return;
        }
        const auto erased = rig.simLineAt("erase", before);
        const auto header = rig.simLineAt("program " + std::to_string(image) + " bytes", before);
        const auto probe = rig.simLineAt("reset", before, 5000);
        if (!erased || !header || !probe) {
            state.SkipWithError(
                "the simulator did not log the erase, the header and the byte after the image");
            return;
        }
        // The erase frame is taken as it is written, at the click.
        const double measured = static_cast<double>(*probe - *erased) / 1e3 - lineSeconds(1);
        std::printf(
            "\nProgramming %d steps = %d image bytes (the largest store; %d is not a whole number "
            "of %d-byte steps)\n",
            kFullStoreSteps, image, kFlashBytes, kBytesPerStep);
        std::printf(
            "  \"Data Flash Programmed!\" after %.3f s, the last image byte at the board after %.3f s "
            "(told %+.1f ms after it)\n",
            told, measured, (told - measured) * 1e3);
        reportTransfer(state, "erase + header + image", sent, measured);
        const long long full = kEraseFrameBytes + tolvane::board::kProgramHeaderBytes + kFlashBytes;
        std::printf("  for reference, %d image bytes would be %lld bytes, %.3f s on the line\n", kFlashBytes,
                    full, lineSeconds(full));
        std::fflush(stdout);
        state.counters["told_s"] = told;
        state.counters["image_bytes"] = image;
    }
}

// A store as the sequence file the simulator's flash is filled from.
std::vector<std::uint8_t> writeStoreFile(const std::filesystem::path& path) {
    tolvane::test::FakePlatform fakes;
    tolvane::Form1 form(fakes.platform);
    tolvane::bench::fillStore(form, kFullStoreSteps, storeDuration);
    // The fake dialog hands out prepared answers, so the path has to be queued before the save is
    // clicked.
    fakes.fileDialog.answers.push_back(path.string());
    form.SaveBuffer.click();
    // The bytes of the very store that was saved, for the caller to compare with what it reads
    // back.
    return tolvane::imageStream(form.data.store);
}

void BM_ReadFullStorePaced(benchmark::State& state) {
    const tolvane::test::TempDir dir;
    const auto path = dir / "full-store.dat";
    // Written once, outside the timed loop; each pass starts a simulator with this file as its
    // flash.
    const std::vector<std::uint8_t> expected = writeStoreFile(path);
    for (auto _ : state) {
        BoardSimRig rig({"--paced", "--flash", QString::fromStdString(path.string())});
        if (!rig.ready()) {
            state.SkipWithError(rig.error.c_str());
            // Leaves the loop instead of returning, so the file is still removed at the end.
            break;
        }
        auto& form = *rig.form;
        rig.abortAfter(120'000);
        const auto start = SteadyClock::now();
        form.CommandRead.click();
        // The wall clock is enough here: the program is the receiver, so it has the last byte
        // itself when the click returns.
        const double measured = tolvane::bench::secondsBetween(start, SteadyClock::now());
        rig.disarm();
        const Strings shown = rig.texts();
        if (shown != Strings{"Data Flash Read!"}) {
            state.SkipWithError(("reading ended with: " + (shown.empty() ? "" : shown.back())).c_str());
            break;
        }
        const std::vector<std::uint8_t> got = tolvane::imageStream(form.data.store);
        // A fast transfer counts only if its content is right, so the bytes are compared before
        // the time is reported.
        if (got != expected) {
            state.SkipWithError("the store read back differs from the one in the flash");
            break;
        }
        const long long image = static_cast<long long>(got.size());
        std::printf("\nReading back %d steps = %lld image bytes\n", kFullStoreSteps, image);
        reportTransfer(state, "read frame + header + image",
                       kReadFrameBytes + tolvane::board::kReadHeaderBytes + image, measured);
        state.counters["image_bytes"] = static_cast<double>(image);
    }
    std::filesystem::remove(path);
}

void BM_EraseWaitCpu(benchmark::State& state) {
    constexpr int kAckDelayMs = 10'000;
    for (auto _ : state) {
        BoardSimRig rig({"--ack-delay", QString::number(kAckDelayMs)});
        if (!rig.ready()) {
            state.SkipWithError(rig.error.c_str());
            return;
        }
        // Three times the simulated delay, so a normal wait of 10 s is never cut short but a stuck
        // one ends after 30 s.
        rig.abortAfter(3 * kAckDelayMs);
        // A board as slow as the window's own deadline: the wait is what is measured.
        rig.form->setBoardSilenceLimit(std::chrono::milliseconds(3 * kAckDelayMs));
        // The CPU readings enclose the wall-clock ones, so the share can only come out slightly
        // too high. The simulator is a process of its own and is not included.
        const double cpuBefore = tolvane::bench::processCpuSeconds();
        const auto start = SteadyClock::now();
        rig.form->CommandErase.click();
        const double wall = tolvane::bench::secondsBetween(start, SteadyClock::now());
        const double cpu = tolvane::bench::processCpuSeconds() - cpuBefore;
        rig.disarm();
        const Strings shown = rig.texts();
        // An aborted or failed wait would give a meaningless share, so only the success message is
        // accepted.
        if (shown != Strings{"Data Flash Erased"}) {
            state.SkipWithError(("the erase ended with: " + (shown.empty() ? "" : shown.back())).c_str());
            return;
        }
        const double share = cpu / wall;
        const bool pass = share <= kWaitCpuTarget;
        std::printf("\nWaiting %d ms for the erase acknowledgement\n", kAckDelayMs);
        std::printf("  wait %.3f s, process CPU %.1f ms, %.3f %% of the wait (target <= %.0f %%) %s\n", wall,
                    cpu * 1e3, share * 100, kWaitCpuTarget * 100, tolvane::bench::verdict(pass));
        std::fflush(stdout);
        state.counters["wait_s"] = wall;
        state.counters["cpu_ms"] = cpu * 1e3;
        state.counters["cpu_percent"] = share * 100;
        state.counters["pass"] = pass ? 1 : 0;
        state.SetIterationTime(wall);
    }
}

// One pass each, as a pass is a whole transfer or a 10 s wait; the manual time leaves out starting
// the simulator and the window.
BENCHMARK(BM_ProgramFullStorePaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ReadFullStorePaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_EraseWaitCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
