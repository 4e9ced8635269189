// Block render times of the stream thread: every event of the render event table (steady
// play, clicks, pause and resume, engine switches, factor changes and sweeps, loop
// restarts, new sounds of other rates and channel counts), each block of 2048 frames timed
// on its own, for both engines. Prints the median, 99th percentile and worst block per
// event, and over all events apart from the fields' limits (where the high-quality
// engine does up to 16 times the usual work) and over those; a block has 46.4 ms (half the
// device ring) before it is late. Beside the wall time, each block's CPU time on the
// rendering thread: on a loaded machine the wall time also holds the time the thread
// waited for a core, the CPU time only the render's own work.
//
//   playback_block_time_bench [rounds] [busy threads]
//
// rounds: how often each event is played (default 5); busy threads: threads that spin
// meanwhile, to see the figures on a loaded machine (default 0).

#include "RenderEventTable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using namespace sonvira::test;
using Clock = std::chrono::steady_clock;

struct Figures {
    double median, p99, worst;  // milliseconds
};

struct BlockTimes {
    std::vector<double> wall, cpu;  // milliseconds per block
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void Append(BlockTimes& to, const BlockTimes& from) {
    to.wall.insert(to.wall.end(), from.wall.begin(), from.wall.end());
    to.cpu.insert(to.cpu.end(), from.cpu.begin(), from.cpu.end());
}

Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1) + 0.5)]; };
    return {at(0.5), at(0.99), ms.back()};
}

BlockTimes TimeEvent(const RenderEvent& event, bool highQuality, RenderSession& session, int rounds) {
    BlockTimes times;
    for (int round = 0; round < rounds; ++round) {
        PlayEvent(event, highQuality, session, [&times](const auto& render) {
            const double cpu = ThreadCpuMs();
            const auto start = Clock::now();
            render();
            times.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            times.cpu.push_back(ThreadCpuMs() - cpu);
        });
    }
    return times;
}

void PrintRow(const char* name, bool highQuality, const BlockTimes& times) {
    const Figures wall = Summarise(times.wall);
    const Figures cpu = Summarise(times.cpu);
    std::printf("%-36s %-13s %6.2f ms %6.2f ms %6.2f ms %6.2f ms %6.2f ms\n", name,
                highQuality ? "high quality" : "standard", wall.median, wall.p99, wall.worst, cpu.p99,
                cpu.worst);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int busy = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (int i = 0; i < busy; ++i)
        spinners.emplace_back([&stop] {
            volatile double x = 1.0;
            while (!stop.load(std::memory_order_relaxed)) x = x * 1.0000001 + 1e-9;
        });

    std::printf("block render times, 2048 frames (46.4 ms of sound), %d rounds, %d busy threads\n", rounds, busy);
    std::printf("%-36s %-13s %9s %9s %9s %9s %9s\n", "event", "engine", "median", "p99", "worst",
                "cpu p99", "cpu worst");
    BlockTimes all[2], limits[2];
    for (const bool highQuality : {false, true}) {
        RenderSession session;  // made as the sound output makes it, before any sound plays
        for (const RenderEvent& event : kRenderEvents) {
            const BlockTimes times = TimeEvent(event, highQuality, session, rounds);
            Append(event.fieldLimits ? limits[highQuality] : all[highQuality], times);
            PrintRow(event.name, highQuality, times);
        }
    }
    for (const bool highQuality : {false, true}) {
        PrintRow("all events but the field limits", highQuality, all[highQuality]);
        PrintRow("field limits", highQuality, limits[highQuality]);
    }
    stop = true;
    for (auto& t : spinners) t.join();
    return 0;
}
