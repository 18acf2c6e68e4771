// Times the machine against the cheapest pass it could be: one table lookup per
// letter. Prints (encrypt - upper-casing) / plain pass, and the peak memory of one
// encrypt against the size of the text.
#include "bench/bench_time.h"
#include "engine/tarvik.h"
#include "engine/text.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

#ifdef Q_OS_WIN
#include <windows.h>
// windows.h first: psapi.h needs its types.
#include <psapi.h>
#else
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#endif

namespace {

constexpr qsizetype TEXT_LENGTH = 10'000'000;
constexpr int REPETITIONS = 5;
const QString PLUGBOARD = QStringLiteral("AB CD EF GH");

[[nodiscard]] QString make_text()
{
    static const char16_t OTHERS[] = { u' ', u' ', u'\n', u'ą', u'ę', u'ł', u'ż', u'ó' };
    std::mt19937 random(42);
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> other(0, static_cast<int>(std::size(OTHERS)) - 1);
    QString text(TEXT_LENGTH, Qt::Uninitialized);
    for (QChar &c : text)
        c = kind(random) < 4 ? QChar(u'a' + letter(random)) : QChar(OTHERS[other(random)]);
    return text;
}

[[nodiscard]] Tarvik make_machine()
{
    return Tarvik({ QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III") },
        { QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A") }, REFLECTOR, PLUGBOARD);
}

// How much the resident memory grew at its peak while `run` ran, in kB.
struct PeakGrowth
{
    long kb;
    const char *measured_by;
};

#ifndef Q_OS_WIN
// A field of /proc/self/status in kB, or -1.
[[nodiscard]] long status_kb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}
#endif

// On Linux: give back what the allocator keeps, reset the kernel's peak-resident mark
// (writing 5 to clear_refs sets VmHWM to the current VmRSS), run, and read the mark
// again; without clear_refs the growth of ru_maxrss over the resident size stands in.
// On Windows the peak working set cannot be reset: its growth over the working set
// before the run is an upper bound.
[[nodiscard]] PeakGrowth peak_growth(const std::function<void()> &run)
{
#ifdef Q_OS_WIN
    const auto counters = [] {
        PROCESS_MEMORY_COUNTERS memory {};
        memory.cb = sizeof memory;
        GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
        return memory;
    };
    const SIZE_T before = counters().WorkingSetSize;
    run();
    return { long((counters().PeakWorkingSetSize - before) / 1024), "PeakWorkingSetSize" };
#else
    malloc_trim(0);
    const long before = status_kb("VmRSS");
    bool mark_reset = false;
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        mark_reset = bool(clear);
    }
    run();
    if (mark_reset)
        return { status_kb("VmHWM") - before, "VmHWM after clear_refs" };
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return { usage.ru_maxrss - before, "ru_maxrss" };
#endif
}

[[nodiscard]] unsigned long long checksum(const QString &s)
{
    unsigned long long sum = 0;
    for (const QChar c : s)
        sum = sum * 31 + c.unicode();
    return sum;
}

} // namespace

int main(int argc, char **)
{
    const QString text = make_text();
    const double text_mb = double(text.size()) * sizeof(QChar) / 1e6;

    // Memory first, while the process holds nothing but the text. The growth is
    // everything encrypt held at its peak, its result included.
    unsigned long long sum = 0;
    const PeakGrowth growth = peak_growth([&] { sum += checksum(make_machine().encrypt(text)); });
    const double growth_mb = double(growth.kb) * 1024 / 1e6;

    double encrypt_ms = best_ms(REPETITIONS, [&] { sum += make_machine().encrypt(text).size(); });
    const double upper_ms = best_ms(REPETITIONS, [&] { sum += upper_text(text).size(); });

    // One plain substitution pass over the upper-cased text, in place on a fresh
    // copy, with a table the compiler cannot know in advance.
    char16_t table[26];
    for (int i = 0; i < 26; ++i)
        table[i] = char16_t(u'A' + (i + 13 + argc) % 26);
    const QString upper = upper_text(text);
    double plain_ms = 1e300;
    for (int i = 0; i < REPETITIONS; ++i) {
        QString copy = upper;
        char16_t *const begin = reinterpret_cast<char16_t *>(copy.data());
        char16_t *const end = begin + copy.size();
        const auto start = std::chrono::steady_clock::now();
        for (char16_t *unit = begin; unit != end; ++unit) {
            const unsigned x = unsigned(*unit) - u'A';
            if (x < 26)
                *unit = table[x];
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        plain_ms = std::min(plain_ms, took.count());
        sum += checksum(copy);
    }

    std::printf("text: %lld characters (%.1f MB as UTF-16), best of %d runs\n", static_cast<long long>(text.size()),
        text_mb, REPETITIONS);
    std::printf("encrypt:     %8.2f ms\n", encrypt_ms);
    std::printf("upper_text:  %8.2f ms\n", upper_ms);
    std::printf("plain pass:  %8.2f ms\n", plain_ms);
    std::printf(
        "machine cost (encrypt - upper) / plain: %.2f (target: at most 12)\n", (encrypt_ms - upper_ms) / plain_ms);
    std::printf("peak memory of encrypt: %.1f MB = %.2f x the text (target: at most 3; measured by %s)\n", growth_mb,
        growth_mb / text_mb, growth.measured_by);
    std::printf("checksum: %llu\n", sum);
    return 0;
}
