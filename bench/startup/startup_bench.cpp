// Start-up time and idle memory of tarvik and tarvik_launcher, each measured side by
// side with a minimal Qt Widgets program in one run:
//   startup_bench [REPETITIONS]        (needs an X display, e.g. under xvfb-run -a)
// The yardstick is one empty window; the ratios against it carry the targets. A
// second, informative reference is a window with one text label: an empty window
// never draws text, so it never starts the font system, which every window with
// text pays for.
// Start-up time is from starting the program until the X server maps its top-level
// window, seen as a MapNotify event on the root window, so no polling enters the
// figure. Memory is VmRSS from /proc/<pid>/status one second after the window is
// mapped. Each round runs the program and both references in turn, the order
// changing from round to round so that each takes every place equally often, and
// the figures are medians.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program
{
    std::string label;
    std::string path;
    std::string title;
};

struct Sample
{
    double start_ms;
    long rss_kib;
};

struct Comparison
{
    Program program;
    Program yardstick;
    Program labelled;
};

constexpr double START_TARGET = 1.2;
constexpr double MEMORY_TARGET = 1.3;
constexpr auto MAP_TIMEOUT = std::chrono::seconds(20);
constexpr auto IDLE_WAIT = std::chrono::seconds(1);

[[nodiscard]] std::optional<std::string> window_property(Display *display, Window window, Atom property, Atom type)
{
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(
            display, window, property, 0, 1024, False, type, &actual_type, &actual_format, &count, &rest, &data)
            != Success
        || data == nullptr)
        return std::nullopt;
    std::string value;
    if (actual_type == type && actual_format == 8)
        value.assign(reinterpret_cast<const char *>(data), count);
    else if (actual_type == type && actual_format == 32 && count > 0)
        value = std::to_string(*reinterpret_cast<const unsigned long *>(data));
    XFree(data);
    if (actual_type != type)
        return std::nullopt;
    return value;
}

[[nodiscard]] long resident_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Waits until a top-level window of pid with the given title is mapped; false on
// timeout or when the program ends first.
[[nodiscard]] bool wait_for_map(Display *display, pid_t pid, const std::string &title)
{
    const Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
    const auto deadline = Clock::now() + MAP_TIMEOUT;
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            const Window window = event.xmap.window;
            if (window_property(display, window, net_wm_pid, XA_CARDINAL) == std::to_string(pid)
                && window_property(display, window, net_wm_name, utf8_string) == title)
                return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        pollfd connection { ConnectionNumber(display), POLLIN, 0 };
        poll(&connection, 1, 100);
    }
    return false;
}

[[nodiscard]] std::optional<Sample> measure(Display *display, const Program &program)
{
    XSync(display, True); // drop events left from earlier runs
    char *argv[] = { const_cast<char *>(program.path.c_str()), nullptr };
    // The programs' own messages (Qt's warnings) would only break up the table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const auto started = Clock::now();
    const int spawned = posix_spawn(&pid, program.path.c_str(), &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.path.c_str());
        return std::nullopt;
    }
    std::optional<Sample> sample;
    if (wait_for_map(display, pid, program.title)) {
        const double start_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        std::this_thread::sleep_for(IDLE_WAIT);
        sample = Sample { start_ms, resident_kib(pid) };
    } else {
        std::fprintf(stderr, "%s showed no window titled \"%s\"\n", program.path.c_str(), program.title.c_str());
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return sample;
}

template <typename T> [[nodiscard]] double median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? double(values[middle]) : (double(values[middle - 1]) + double(values[middle])) / 2;
}

struct Figures
{
    double start_ms;
    double rss_kib;
};

[[nodiscard]] Figures figures_of(const std::vector<Sample> &samples)
{
    std::vector<double> starts;
    std::vector<long> memory;
    for (const Sample &sample : samples) {
        starts.push_back(sample.start_ms);
        memory.push_back(sample.rss_kib);
    }
    return { median(starts), median(memory) };
}

void print_figures(const std::string &label, const Figures &figures)
{
    std::printf("  %-28s start-up %7.1f ms   memory %7.0f KiB\n", label.c_str(), figures.start_ms, figures.rss_kib);
}

[[nodiscard]] bool compare(Display *display, const Comparison &comparison, int repetitions)
{
    const Program *programs[] = { &comparison.program, &comparison.yardstick, &comparison.labelled };
    // The six orders of the three programs, taken in turn.
    constexpr int ORDERS[6][3] = { { 0, 1, 2 }, { 2, 1, 0 }, { 1, 2, 0 }, { 0, 2, 1 }, { 2, 0, 1 }, { 1, 0, 2 } };
    // One unmeasured start of each, so that all find their files in the page cache.
    for (const Program *program : programs)
        if (!measure(display, *program))
            return false;
    std::vector<Sample> samples[3];
    for (int i = 0; i < repetitions; ++i) {
        for (const int k : ORDERS[i % 6]) {
            const std::optional<Sample> sample = measure(display, *programs[k]);
            if (!sample)
                return false;
            samples[k].push_back(*sample);
        }
    }
    const Figures program = figures_of(samples[0]);
    const Figures yardstick = figures_of(samples[1]);
    const Figures labelled = figures_of(samples[2]);
    const double start_ratio = program.start_ms / yardstick.start_ms;
    const double memory_ratio = program.rss_kib / yardstick.rss_kib;
    std::printf("%s against %s, median of %d runs each\n", comparison.program.label.c_str(),
        comparison.yardstick.label.c_str(), repetitions);
    print_figures(comparison.program.label, program);
    print_figures(comparison.yardstick.label, yardstick);
    print_figures(comparison.labelled.label, labelled);
    std::printf(
        "  ratio to the empty window    start-up %5.2f (target <= %.1f) %s   memory %5.2f (target <= %.1f) %s\n",
        start_ratio, START_TARGET, start_ratio <= START_TARGET ? "ok" : "OVER", memory_ratio, MEMORY_TARGET,
        memory_ratio <= MEMORY_TARGET ? "ok" : "OVER");
    std::printf("  ratio to the labelled window start-up %5.2f (for information)   memory %5.2f (for information)\n",
        program.start_ms / labelled.start_ms, program.rss_kib / labelled.rss_kib);
    std::printf(
        "  the font system's floor      start-up %+6.1f ms of the gap of %+.1f ms   memory %+6.0f KiB of %+.0f KiB\n",
        labelled.start_ms - yardstick.start_ms, program.start_ms - yardstick.start_ms,
        labelled.rss_kib - yardstick.rss_kib, program.rss_kib - yardstick.rss_kib);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 9;
    if (repetitions < 1) {
        std::fprintf(stderr, "usage: startup_bench [REPETITIONS]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display: run under xvfb-run -a\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // All three programs start from the top of the build tree, where the launcher
    // lies beside its data/.
    if (chdir(LAUNCHER_DIR) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", LAUNCHER_DIR);
        return 1;
    }
    const Program minimal { "minimal window", MINIMAL_WINDOW, "Minimal window" };
    const Program labelled { "minimal window with a label", MINIMAL_LABEL_WINDOW, "Minimal window with a label" };
    const Comparison comparisons[] = {
        { { "tarvik", TARVIK, "Tarvik – koder/dekoder" }, minimal, labelled },
        { { "tarvik_launcher", LAUNCHER, "Tarvik Launcher" }, minimal, labelled },
    };
    bool ok = true;
    for (const Comparison &comparison : comparisons)
        ok = compare(display, comparison, repetitions) && ok;
    XCloseDisplay(display);
    return ok ? 0 : 1;
}
