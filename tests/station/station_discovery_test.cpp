// The station without named ports, run in this process so the port listing can be a
// double; the workers are real kestrovan processes on simulated devices.
#include "platform/devices.h"
#include "station/station_supervisor.h"
#include "tests/station/station_fixture.h"
#include "tests/support/built_programs.h"

#include <cstdio>
#include <map>
#include <optional>
#include <unistd.h>

namespace kv {
namespace {

using namespace std::chrono_literals;

using test::RecordingStationView;
using test::stepUntil;

class StationDiscoveryTest : public test::StationFixture {
  protected:
    // Builds the listing double from COM numbers: {51} gives one entry named "COM51" and described
    // as "Simulated (COM51)".
    static platform::DeviceSet listing(std::initializer_list<int> comNumbers) {
        platform::DeviceSet set;
        for (const int number : comNumbers)
            set.push_back(
                {"COM" + std::to_string(number), "Simulated (COM" + std::to_string(number) + ")"});
        return set;
    }
};

TEST_F(StationDiscoveryTest, VanishingPortLeavesWithItsVerdictAndAnAppearingOneJoins) {
    test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    test::ScopedEnv state("XDG_STATE_HOME", logs.path());
    sim::SimConfig slow = test::suitedDevice();
    slow.timing.flashWriteDelay = 20ms;
    auto leaving = startDevice(slow, 51);
    // Holding the listing in an optional lets the test end it and put a new one in its place
    // between steps of the station.
    std::optional<platform::ListedDevices> listed(std::in_place, listing({51}));

    StationLog log(logPath());
    RecordingStationView view;
    // No ports are named, so the one row asserted next comes from the listing's COM51.
    StationSupervisor station({test::kestrovanProgram(), {}, listedComNumbers(), false}, log, view);
    ASSERT_EQ(view.rows.size(), 1u);
    // A slowed flash write and at least three frames ensure the device is pulled mid-programming,
    // so its run is cut short rather than finished.
    ASSERT_TRUE(stepUntil(station, [&] {
        return view.rows[51].state == PortState::programming &&
               leaving->status().framesReceived >= 3;
    }));

    // The device on COM51 goes first; the new listing then drops COM51 and adds COM52.
    leaving->stop();
    auto arriving = startDevice(test::suitedDevice(), 52);
    listed.reset();
    listed.emplace(listing({52}));

    // The removal of COM51 and the verdict on COM52 are awaited together, since either may come
    // first; the log is printed if the wait fails.
    ASSERT_TRUE(stepUntil(station, [&] {
        return !view.removed.empty() && view.rows.count(52) && view.rows[52].hasVerdict;
    })) << test::fileText(logPath());
    EXPECT_EQ(view.removed, std::vector<int>{51});
    EXPECT_TRUE(view.rows[52].success);
    const auto logged = records();
    ASSERT_EQ(logged.size(), 2u) << test::fileText(logPath());
    EXPECT_NE(logged[0].find("\"COM51\""), std::string::npos);
    EXPECT_NE(logged[0].find("\"false\""), std::string::npos) << "a run cut short is a failure";
    EXPECT_NE(logged[1].find("\"COM52\""), std::string::npos);
    EXPECT_EQ(view.totals.programmed, 1);
    EXPECT_EQ(view.totals.failed, 1);

    station.requestStop();
    while (station.step(50)) {
    }
    EXPECT_EQ(station.exitStatus(), 1);
}

// The operator sees a port's last verdict while it waits for the next device: it goes
// only when that device answers.
TEST_F(StationDiscoveryTest, RowKeepsItsVerdictUntilTheNextDeviceAnswers) {
    test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    auto device = startDevice(test::suitedDevice(), 54);
    StationLog log(logPath());
    RecordingStationView view;
    StationSupervisor station({test::kestrovanProgram(), {54}, {54}, false}, log, view);
    ASSERT_TRUE(stepUntil(station, [&] { return view.rows[54].hasVerdict; }));

    // Destroying the simulated device removes it from COM54.
    device.reset();
    ASSERT_TRUE(stepUntil(station, [&] { return view.rows[54].state == PortState::waiting; }))
        << "the port is re-armed once its device has gone";
    EXPECT_TRUE(view.rows[54].hasVerdict);
    EXPECT_EQ(view.rows[54].verdict, "Program OK");
    EXPECT_TRUE(view.rows[54].success);

    auto next = startDevice(test::suitedDevice(), 54);
    ASSERT_TRUE(stepUntil(station, [&] { return view.rows[54].state == PortState::programming; }));
    // No verdict and an empty verdict text once the state is programming show the old verdict was
    // cleared when the new device answered, not when the port was re-armed.
    EXPECT_FALSE(view.rows[54].hasVerdict);
    EXPECT_EQ(view.rows[54].verdict, "");

    station.requestStop();
    while (station.step(50)) {
    }
}

TEST_F(StationDiscoveryTest, LogThatFailsShowsNoVerdictAndStartsNoNewRun) {
    test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    auto device = startDevice(test::suitedDevice(), 53);
    StationLog log(logPath());
    // The check passes against the real file; the path is then swapped for a symlink to /dev/full,
    // where writes fail with no space, so only the station's later writes fail.
    ASSERT_TRUE(log.check(0));
    // From now on every write finds a full disk.
    ASSERT_EQ(std::remove(logPath().c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", logPath().c_str()), 0);

    RecordingStationView view;
    StationSupervisor station({test::kestrovanProgram(), {53}, {53}, false}, log, view);
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    // The loop ends only when step returns false: no stop is requested, so the station has to end
    // by itself.
    while (station.step(50))
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the station ends by itself";
    // The device is programmed, but because its result could not be logged no verdict is shown;
    // the row's status explains why.
    EXPECT_FALSE(view.rows[53].hasVerdict);
    EXPECT_EQ(view.rows[53].status, "not recorded: the log cannot be written");
    ASSERT_FALSE(view.messages.empty());
    EXPECT_NE(view.messages.front().find("cannot write the log"), std::string::npos)
        << view.messages.front();
    EXPECT_EQ(station.exitStatus(), 1);
    EXPECT_EQ(view.totals.programmed, 0);
}

} // namespace
} // namespace kv
