// What the station tells of its workers' adapters: the latency timer a worker reports at
// its start (Windows' drivers keep one), as a message for its port when it slows the
// updates, said again only when it changes. The workers here are a script that reports
// the timers of a list, one a start, and finds no device, so the station starts it
// again at once.
#include "app/adapter_hints.h"
#include "tests/station/station_fixture.h"

#include <filesystem>
#include <fstream>

namespace kv {
namespace {

using test::RecordingStationView;
using test::stepUntil;

constexpr const char* workerScript = R"(#!/bin/sh
folder=$(dirname "$0")
echo run >> "$folder/runs"
latency=$(sed -n "$(wc -l < "$folder/runs")p" "$folder/latencies")
field=
[ "$latency" = none ] || [ -z "$latency" ] || field=",\"latency_timer_ms\":$latency"
echo "{\"v\":1,\"t\":0,\"event\":\"start\",\"port\":\"COM41\",\"edition\":\"\",\"version\":\"\"$field}"
echo '{"v":1,"t":1,"event":"verdict","text":"Device not Found","success":false,"exit":1,"outcome":"no_device"}'
exit 1
)";

class StationAdapterTest : public test::StationFixture {};

TEST_F(StationAdapterTest, SlowLatencyTimerIsSaidForItsPortWhenItChanges) {
    test::TempDir worker;
    const std::string program = worker.path() + "/worker";
    std::ofstream(program) << workerScript;
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::vector<std::string> reported = {"16", "16", "1", "16", "none", "8"};
    std::ofstream latencies(worker.path() + "/latencies");
    for (const auto& latency : reported)
        latencies << latency << "\n";
    latencies.close();

    StationLog log(logPath());
    RecordingStationView view;
    StationSetup setup;
    setup.program = program;
    setup.namedPorts = {41};
    setup.initialPorts = {41};
    StationSupervisor station(setup, log, view);
    // A start past the list means every listed start was read.
    ASSERT_TRUE(stepUntil(station, [&] {
        return test::fileText(worker.path() + "/runs").size() > reported.size() * 4;
    }));
    EXPECT_EQ(records().size(), 0u) << "a search without a device is no result";
    station.requestStop();
    while (station.step(50)) {
    }

    std::vector<std::string> hints;
    for (const auto& message : view.messages) {
        if (message.find("latency timer") != std::string::npos)
            hints.push_back(message);
    }
    EXPECT_EQ(hints, (std::vector<std::string>{latencyTimerHint(41, 16), latencyTimerHint(41, 16),
                                               latencyTimerHint(41, 8)}));
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(
        hints.front().rfind("COM41: the adapter's driver holds each reply for up to 16 ms", 0), 0u)
        << hints.front();
}

} // namespace
} // namespace kv
