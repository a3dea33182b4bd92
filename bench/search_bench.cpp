// The time a search costs when nothing answers: 100 unanswered polls on a pseudo-terminal
// whose far end stays silent, in both wait modes. The quiet gap before each poll is the
// figure to watch: a silent line should add nothing to the 100 waits of 100 ms.
// Prints figures; passes or fails nothing.
#include "bench/bench_figures.h"
#include "engine/device_search.h"
#include "engine/engine_state.h"
#include "engine/receive_path.h"
#include "serial/port_driver.h"
#include "tests/support/pty_port.h"
#include "tests/support/recording_view.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int benchCom = 231;

double searchSeconds(const kv::test::PtyPort& port, kv::WaitMode mode) {
    kv::resetEngineState();
    kv::setWaitMode(mode);
    kv::engine.portIndex = static_cast<std::int16_t>(port.portIndex());
    kv::test::RecordingView view(kv::EditionWindow::B);
    kv::test::RecordingProgress progress;
    kv::test::RecordingStatusBar bar;
    const auto start = Clock::now();
    const std::int16_t result = kv::searchDevice(progress, bar);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    kv::portClose(kv::engine.portIndex);
    if (result != kv::searchNotFound) {
        std::fprintf(stderr, "bench: the search ended with %d, not \"Device not Found\"\n", result);
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kv::bench::scaled(3, 1);
    kv::test::PtyPort port(benchCom);
    std::printf("search with no answer: %d polls of %d ms, %d runs per mode\n", kv::searchPollCount,
                kv::searchPollWaitMs, runs);
    std::printf("%-10s %10s %10s %10s\n", "wait mode", "median s", "min s", "max s");
    for (const kv::WaitMode mode : {kv::WaitMode::waking, kv::WaitMode::sleeping}) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(searchSeconds(port, mode));
        std::sort(times.begin(), times.end());
        std::printf("%-10s %10.2f %10.2f %10.2f\n",
                    mode == kv::WaitMode::waking ? "waking" : "sleeping", times[times.size() / 2],
                    times.front(), times.back());
    }
    return 0;
}
