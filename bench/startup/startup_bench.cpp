#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

// Starts the program and a bare Qt window of the same size in turn (the size
// the program's largest window had in a first run), each until
// it has painted every window and dock it opens at start (the probe plugin
// says when: the bare window's one window, the program's --windows and
// --docks), and prints the medians and their ratios: the time from the spawn,
// the CPU time, the peak resident memory and the threads running then.
//
//   tolvane_startup_bench [--runs N] [--windows N] [--docks N] [--settings FILE]
//                         [-- PROGRAM ARGS...]
//
// --settings starts the program with that settings file (its docks as they
// were left, say) instead of none. Run it under the display to be measured;
// with none, under `xvfb-run -a`; inside `dbus-run-session` as on a desktop.

namespace {

struct Run {
    double ms = 0;
    // Busy time of all its threads: steadier than the wall clock on a loaded machine.
    double cpuMs = 0;
    long peakKiB = 0;
    long threads = 0;
    int width = 0;
    int height = 0;
};

// What the program is waited for, and what it starts with.
struct Target {
    std::vector<std::string> command;
    int windows = 1;
    int docks = 0;
    std::string settings;
};

double seconds(const timespec& t) { return double(t.tv_sec) + double(t.tv_nsec) / 1e9; }

std::optional<Run> startOnce(const Target& target, const std::string& configHome) {
    const std::vector<std::string>& command = target.command;
    std::filesystem::remove_all(configHome + "/tolvane");
    if (!target.settings.empty()) {
        std::filesystem::create_directories(configHome + "/tolvane");
        std::filesystem::copy_file(target.settings, configHome + "/tolvane/Tolvane.conf");
    }
    int report[2];
    if (pipe(report) != 0) return std::nullopt;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_PLUGIN_PATH=", 0) == 0 || entry.rfind("QT_QPA_GENERIC_PLUGINS=", 0) == 0 ||
            entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("TOLVANE_SHOWN_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back(std::string("QT_PLUGIN_PATH=") + TOLVANE_PROBE_PLUGINS);
    env.push_back("QT_QPA_GENERIC_PLUGINS=tolvaneshownprobe");
    env.push_back("TOLVANE_SHOWN_FD=3");
    env.push_back("TOLVANE_SHOWN_WINDOWS=" + std::to_string(target.windows));
    env.push_back("TOLVANE_SHOWN_DOCKS=" + std::to_string(target.docks));
    // Saved window places and recent files of the user's own would make runs differ.
    env.push_back("XDG_CONFIG_HOME=" + configHome);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, report[1], 3);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    close(report[1]);
    if (spawned != 0) {
        close(report[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return std::nullopt;
    }
    std::string text;
    pollfd p{report[0], POLLIN, 0};
    char buffer[128];
    while (text.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
        const ssize_t n = read(report[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(report[0]);
    // The probe ends the process once it has reported; anything else is stopped here.
    int status = 0;
    rusage usage{};
    if (text.find('\n') == std::string::npos) kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    long long sec = 0;
    long nsec = 0;
    Run run;
    if (std::sscanf(text.c_str(), "%lld %ld %ld %ld %d %d", &sec, &nsec, &run.peakKiB, &run.threads,
                    &run.width, &run.height) != 6) {
        std::fprintf(stderr, "%s showed no window\n", argv[0]);
        return std::nullopt;
    }
    run.ms = (double(sec) + double(nsec) / 1e9 - seconds(start)) * 1000.0;
    run.cpuMs = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                 double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) /
                1000.0;
    return run;
}

template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 21;
    Target program;
    program.command = {TOLVANE_PROGRAM};
    const char* usage =
        "usage: %s [--runs N] [--windows N] [--docks N] [--settings FILE] [-- PROGRAM ARGS...]\n";
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--runs") == 0 && valued) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--windows") == 0 && valued) {
            program.windows = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--docks") == 0 && valued) {
            program.docks = std::max(0, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--settings") == 0 && valued) {
            program.settings = std::filesystem::absolute(argv[++i]).string();
        } else if (std::strcmp(argv[i], "--") == 0) {
            program.command.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr, usage, argv[0]);
            return 2;
        }
    }
    if (program.command.empty()) return 2;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        std::fprintf(stderr, "no display: run under xvfb-run -a, or set QT_QPA_PLATFORM\n");

    char pattern[] = "/tmp/tolvane-startup-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string configHome = pattern;
    // One of each first, so both find the libraries and fonts in the page cache; the
    // program's tells the size the bare window is given.
    const auto first = startOnce(program, configHome);
    if (!first) return 1;
    Target bare;
    bare.command = {TOLVANE_BARE_WINDOW, std::to_string(first->width) + "x" + std::to_string(first->height)};
    if (!startOnce(bare, configHome)) return 1;
    std::vector<double> bareMs, programMs, bareCpu, programCpu;
    std::vector<long> bareKiB, programKiB, bareThreads, programThreads;
    for (int i = 0; i < runs; ++i) {
        const auto b = startOnce(bare, configHome);
        const auto p = startOnce(program, configHome);
        if (!b || !p) return 1;
        bareMs.push_back(b->ms);
        bareCpu.push_back(b->cpuMs);
        bareKiB.push_back(b->peakKiB);
        bareThreads.push_back(b->threads);
        programMs.push_back(p->ms);
        programCpu.push_back(p->cpuMs);
        programKiB.push_back(p->peakKiB);
        programThreads.push_back(p->threads);
    }
    std::filesystem::remove_all(configHome);
    const double bm = median(bareMs), pm = median(programMs);
    const double bc = median(bareCpu), pc = median(programCpu);
    const long bk = median(bareKiB), pk = median(programKiB);
    const long bt = median(bareThreads), pt = median(programThreads);
    auto spread = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return std::pair{v.front(), v.back()};
    };
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) ratios.push_back(programMs[i] / bareMs[i]);
    const auto [low, high] = spread(ratios);
    std::printf("start-up, median of %d runs, until %d window(s) and %d dock(s) are painted, %s\n", runs,
                program.windows, program.docks, bare.command[1].c_str());
    std::printf("                  %10s  %10s  %12s  %7s\n", "wall", "cpu", "peak memory", "threads");
    std::printf("  bare Qt window  %7.1f ms  %7.1f ms  %8ld KiB  %7ld\n", bm, bc, bk, bt);
    std::printf("  %-14s  %7.1f ms  %7.1f ms  %8ld KiB  %7ld\n",
                std::filesystem::path(program.command[0]).filename().c_str(), pm, pc, pk, pt);
    std::printf("  ratio           %7.2f x   %7.2f x   %8.2f x\n", pm / bm, pc / bc, double(pk) / double(bk));
    // Each pair ran back to back: its ratio is the one a machine whose load drifts during a run disturbs
    // least.
    std::printf("  wall ratio of each pair: median %.2f x, %.2f to %.2f x\n", median(ratios), low, high);
    return 0;
}
