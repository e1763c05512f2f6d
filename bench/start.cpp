// The program's start as a user meets it, against a plain Qt program measured in the same run
// (start/floor.cpp: links Qt Widgets and Network, a main window with seven tabs):
//   --version        time from start to exit (the median of five runs in each round), and peak
//                    memory;
//   start            a fresh process, offscreen, until its main window is shown (exposed and
//                    painted), then quit: the time until shown and the resident memory then.
// start/probe.cpp, put into both programs from outside, says when the main window is shown and quits.
// Each round runs the floor and then the program, so both meet the same machine; the bars are
// ratios to the floor of the same round. Every round starts fresh processes, a user's first start:
// each bar is judged on the median of the first five rounds. This driver links nothing
// of Qt or of the program, so the peak memory the kernel reports for a child is the child's own.
//   bench_start [program] [rounds]
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double ms = 0;      // start to exit
    double peakMiB = 0; // peak resident memory
    double shownMs = 0; // start until the main window was shown
    double shownMiB = 0;
    double shownCpuMs = 0; // processor time until shown
};

double msSince(const timespec& start, const timespec& end) {
    return (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
}

std::string g_home;

Run runOnce(const std::string& program, bool version) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        for (const char* drop : {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=", "LD_PRELOAD=",
                                 "QT_QPA_PLATFORM=", "VELTRANO_BENCH_SHOWN_FD=", "VELTRANO_CONFIG_DIR=",
                                 "VELTRANO_TEMP_ROOT="})
            if (s.rfind(drop, 0) == 0)
                goto skip;
        env.push_back(s);
    skip:;
    }
    env.push_back("HOME=" + g_home);
    env.push_back("XDG_CONFIG_HOME=" + g_home + "/.config");
    env.push_back("XDG_DATA_HOME=" + g_home + "/.local/share");
    env.push_back("XDG_CACHE_HOME=" + g_home + "/.cache");
    env.push_back("VELTRANO_CONFIG_DIR=" + g_home + "/config");
    env.push_back("VELTRANO_TEMP_ROOT=" + g_home + "/tmp");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    int shown[2] = {-1, -1};
    if (!version) {
        if (::pipe2(shown, O_CLOEXEC) != 0)
            std::exit(1);
        env.push_back("LD_PRELOAD=" BENCH_SHOWN_PROBE);
        env.push_back("VELTRANO_BENCH_SHOWN_FD=3");
    }
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string name = program;
    std::string flag = "--version";
    char* args[] = {name.data(), version ? flag.data() : nullptr, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!version)
        posix_spawn_file_actions_adddup2(&actions, shown[1], 3);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    if (!version) {
        ::close(shown[1]);
        std::string line;
        char buffer[128];
        for (ssize_t n; (n = ::read(shown[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
            if (n > 0)
                line.append(buffer, size_t(n));
        ::close(shown[0]);
        long long ns = 0, cpuNs = 0;
        long kib = 0;
        if (std::sscanf(line.c_str(), "%lld %ld %lld", &ns, &kib, &cpuNs) == 3) {
            run.shownMs = (ns - (start.tv_sec * 1000000000LL + start.tv_nsec)) / 1e6;
            run.shownMiB = kib / 1024.0;
            run.shownCpuMs = cpuNs / 1e6;
        }
    }
    int status = 0;
    rusage usage{};
    const bool ended = spawned == 0 && wait4(pid, &status, 0, &usage) == pid;
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || (!version && run.shownMs <= 0)) {
        std::fprintf(stderr, "%s%s did not run to the end (status %d)\n", program.c_str(),
                     version ? " --version" : "", status);
        std::exit(1);
    }
    run.ms = msSince(start, end);
    run.peakMiB = usage.ru_maxrss / 1024.0;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The fresh processes whose first rounds make the median a bar is judged on (as in
// support/Figures.h, which this driver does not include).
constexpr size_t kFreshProcesses = 5;

// A figure in the form support/Figures.h prints (each round in fresh processes).
struct Figure {
    std::string name, unit;
    double bar;
    std::vector<double> rounds;

    void print() const {
        std::vector<double> s = rounds;
        std::sort(s.begin(), s.end());
        const std::vector<double> firsts(rounds.begin(),
                                         rounds.begin() + long(std::min(rounds.size(), kFreshProcesses)));
        const double first = rounds.front(), best = s.front(), judged = median(firsts);
        std::string values;
        std::printf("%-44s first rounds", name.c_str());
        for (const double v : firsts) {
            std::printf(" %.2f", v);
            values += (values.empty() ? "" : ",") + std::to_string(v);
        }
        std::printf(" (each a fresh process), median %.2f, best %.2f %s (bar under %g %s): %s\n", judged,
                    best, unit.c_str(), bar, unit.c_str(), judged <= bar ? "met" : "MISSED");
        std::printf("@figure\t%s\t%.3f\t%.3f\t%.3f\t%g\t%s\tlower\teach-round\t%s\n", name.c_str(), first,
                    best, s[s.size() / 2], bar, unit.c_str(), values.c_str());
    }
};

constexpr int kVersionRuns = 5;

} // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : VELTRANO_PROGRAM;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    char home[] = "/tmp/bench-start-XXXXXX";
    if (!mkdtemp(home))
        return 1;
    g_home = home;
    std::printf("program %s, floor %s, %d rounds\n", program.c_str(), BENCH_FLOOR_PROGRAM, rounds);

    // Not measured: the program's first start ever writes its preferences; every round below is
    // an ordinary start.
    runOnce(program, false);

    Figure versionTime{"--version, time / floor", "x", 1.5, {}};
    Figure versionPeak{"--version, peak memory / floor", "x", 1.5, {}};
    Figure startTime{"start until shown / floor", "x", 2, {}};
    Figure startResident{"resident memory once shown / floor", "x", 2, {}};
    std::vector<double> startCpu; // processor time until shown / the floor's: what a loaded machine hides
    for (int round = 0; round < rounds; ++round) {
        // A --version run lasts some 15 ms, which one wake-up of another process can stretch by half:
        // each round takes the median of five runs of each, in turns.
        Run floorVersion, version;
        std::vector<double> floorMs, versionMs;
        for (int i = 0; i < kVersionRuns; ++i) {
            const Run f = runOnce(BENCH_FLOOR_PROGRAM, true);
            const Run v = runOnce(program, true);
            if (i == 0) {
                floorVersion = f;
                version = v;
            }
            floorVersion.peakMiB = std::max(floorVersion.peakMiB, f.peakMiB);
            version.peakMiB = std::max(version.peakMiB, v.peakMiB);
            floorMs.push_back(f.ms);
            versionMs.push_back(v.ms);
        }
        floorVersion.ms = median(floorMs);
        version.ms = median(versionMs);
        const Run floorStart = runOnce(BENCH_FLOOR_PROGRAM, false);
        const Run start = runOnce(program, false);
        std::printf("round %d: --version %.1f ms, %.1f MiB (floor %.1f ms, %.1f MiB); shown after %.1f ms "
                    "(%.1f ms on the processor) with %.1f MiB, exited after %.1f ms (floor %.1f ms, %.1f ms, "
                    "%.1f MiB, %.1f ms)\n",
                    round + 1, version.ms, version.peakMiB, floorVersion.ms, floorVersion.peakMiB, start.shownMs,
                    start.shownCpuMs, start.shownMiB, start.ms, floorStart.shownMs, floorStart.shownCpuMs,
                    floorStart.shownMiB, floorStart.ms);
        std::fflush(stdout);
        versionTime.rounds.push_back(version.ms / floorVersion.ms);
        versionPeak.rounds.push_back(version.peakMiB / floorVersion.peakMiB);
        startTime.rounds.push_back(start.shownMs / floorStart.shownMs);
        startResident.rounds.push_back(start.shownMiB / floorStart.shownMiB);
        startCpu.push_back(start.shownCpuMs / floorStart.shownCpuMs);
    }
    std::sort(startCpu.begin(), startCpu.end());
    std::printf("processor time until shown / floor: median %.2f x (read, not judged)\n", startCpu[startCpu.size() / 2]);
    for (const Figure* f : {&versionTime, &versionPeak, &startTime, &startResident})
        f->print();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
