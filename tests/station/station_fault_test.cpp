// How the station copes with workers and ports that go wrong: run in this process so its
// deadlines can be short; the workers are real kestrovan processes.
#include "tests/station/station_fixture.h"
#include "tests/support/built_programs.h"
#include "tests/support/logind_mock.h"
#include "tests/support/pty_port.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kv {
namespace {

using namespace std::chrono_literals;
using test::RecordingStationView;
using test::stepUntil;

class StationFaultTest : public test::StationFixture {
  protected:
    // Every given port is both named and served from the start, with the real kestrovan program as
    // worker; tests then override single fields.
    static StationSetup setupFor(std::vector<int> ports) {
        StationSetup setup;
        setup.program = test::kestrovanProgram();
        setup.namedPorts = ports;
        setup.initialPorts = ports;
        return setup;
    }
    static void stopAndDrain(StationSupervisor& station) {
        // step returns false once the station has ended, so this returns only after the stop has
        // completed.
        station.requestStop();
        while (station.step(50)) {
        }
    }
};

TEST_F(StationFaultTest, SilentWorkerIsEndedAfterItsDeadlineRecordedAndItsPortReArmed) {
    test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    sim::SimConfig slow = test::suitedDevice();
    slow.timing.flashWriteDelay = 20ms;
    auto device = startDevice(slow, 71);
    StationLog log(logPath());
    RecordingStationView view;
    StationSetup setup = setupFor({71});
    // A 2 s silence limit and a 1 s grace keep the hung-worker path within seconds of the freeze.
    setup.silenceLimit = 2s;
    setup.stopGrace = 1s;
    StationSupervisor station(setup, log, view);
    ASSERT_TRUE(stepUntil(station, [&] { return device->status().framesReceived >= 3; }));
    // The station runs in this process, so its worker is this process's only child.
    const auto workers = test::childrenOf(getpid());
    ASSERT_EQ(workers.size(), 1u);
    ::kill(workers.front(), SIGSTOP);

    // 120 s covers the silence limit, the grace, and a complete second programming run on the same
    // device.
    ASSERT_TRUE(stepUntil(
        station, [&] { return records().size() == 2; }, 120s))
        << test::fileText(logPath());
    const auto logged = records();
    EXPECT_NE(logged[0].find("\"worker hung\",\"false\""), std::string::npos) << logged[0];
    // The device was never finished, so the re-armed port finds it again and programs it in full.
    EXPECT_NE(logged[1].find("\"Program OK\",\"true\""), std::string::npos)
        << "the port was re-armed: " << logged[1];
    // kill with signal 0 still succeeds on a zombie, so failure here means the worker was ended
    // and also reaped.
    EXPECT_NE(::kill(workers.front(), 0), 0) << "the hung worker is gone and reaped";
    stopAndDrain(station);
}

TEST_F(StationFaultTest, BrokenLogStopsEverySearchBeforeItCanProgram) {
    // COM73 is a port whose device has not come yet; the test answers its polls later.
    test::PtyPort empty(73);
    sim::SimulatedDevice device(test::suitedDevice());
    ASSERT_EQ(device.start(72), sim::StartResult::Ok);
    StationLog log(logPath());
    // As in the discovery test, the check passes on the real file before the path is swapped for
    // /dev/full.
    ASSERT_TRUE(log.check(0));
    // From now on every write finds a full disk.
    ASSERT_EQ(std::remove(logPath().c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", logPath().c_str()), 0);

    RecordingStationView view;
    StationSupervisor station(setupFor({72, 73}), log, view);
    // Waiting for the first message lets the station meet the failing log before the device on
    // COM73 appears.
    ASSERT_TRUE(stepUntil(station, [&] { return !view.messages.empty(); }));
    // A device arrives on COM73: it acknowledges every poll from now on.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    bool ended = false;
    // Each turn steps the station for 20 ms, then reads up to 16 bytes from COM73 for 10 ms and
    // answers 'K' to each of the three listed byte values.
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = !station.step(20);
        for (const std::uint8_t byte : empty.read(16, 10ms)) {
            if (byte == 0xC2 || byte == 0xC5 || byte == 0xC6)
                empty.write({'K'});
        }
        // Checked on every turn: with the log broken, COM73's search must never reach programming.
        EXPECT_NE(view.rows[73].state, PortState::programming) << "COM73 found a device";
    }
    // ended is set only when step returned false within the 60 s.
    EXPECT_TRUE(ended) << "the station ends once its running workers have";
    EXPECT_EQ(view.rows[73].device, "");
    EXPECT_EQ(view.rows[72].status, "not recorded: the log cannot be written");
    EXPECT_EQ(station.exitStatus(), 1);
}

TEST_F(StationFaultTest, WatchThatCannotOpenAHeldPortDoesNotReArm) {
    test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    auto device = startDevice(test::suitedDevice(), 74);
    StationLog log(logPath());
    RecordingStationView view;
    StationSupervisor station(setupFor({74}), log, view);
    // The first record means COM74's device was programmed and its worker has moved on to watching
    // it.
    ASSERT_TRUE(stepUntil(station, [&] { return records().size() == 1; }));
    // The watch is running; another program takes the port the moment it is free.
    const auto polls = device->status().pollsAnswered;
    ASSERT_TRUE(stepUntil(station, [&] { return device->status().pollsAnswered >= polls + 2; }));
    // Killing every child ends the watching worker and frees the port.
    for (const int worker : test::childrenOf(getpid()))
        ::kill(worker, SIGKILL);
    int held = -1;
    // The test races the station for the port: it opens the device and takes an exclusive,
    // non-blocking flock, closing the descriptor and retrying on the next step whenever the lock
    // is not won.
    ASSERT_TRUE(stepUntil(station, [&] {
        held = ::open(device->devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (held >= 0 && flock(held, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (held >= 0)
            ::close(held);
        return false;
    }));
    // The watch that follows finds the port held, for a few seconds.
    const auto heldUntil = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < heldUntil)
        ASSERT_TRUE(station.step(50));
    ::close(held);

    // The counters are taken after release: four more polls with no new frames and no new record
    // show the watch resumed instead of re-arming and programming the device again.
    const auto framesBefore = device->status().framesReceived;
    const auto pollsBefore = device->status().pollsAnswered;
    ASSERT_TRUE(stepUntil(station, [&] {
        return device->status().pollsAnswered >= pollsBefore + 4;
    })) << "the watch goes on once the port is free";
    EXPECT_EQ(records().size(), 1u) << "the device never left: " << test::fileText(logPath());
    EXPECT_EQ(device->status().framesReceived, framesBefore);
    stopAndDrain(station);
}

TEST_F(StationFaultTest, WorkerThatFailsAtStartIsStartedAgainAfterGrowingPauses) {
    StationLog log(logPath());
    RecordingStationView view;
    StationSetup setup = setupFor({75});
    // /bin/false exits 1 at once, so every start fails and leaves a record.
    setup.program = "/bin/false";
    StationSupervisor station(setup, log, view);
    const auto watchedUntil = std::chrono::steady_clock::now() + 6s;
    // The condition is a clock, so this just steps the station for six seconds; its result is not
    // needed.
    stepUntil(station, [&] { return std::chrono::steady_clock::now() > watchedUntil; });
    // Pauses of 1, 2 and 4 s: at most four starts in six seconds, not hundreds.
    const auto logged = records();
    // Two records need only the first restart, one second after the first start.
    EXPECT_GE(logged.size(), 2u);
    EXPECT_LE(logged.size(), 4u) << test::fileText(logPath());
    EXPECT_NE(logged.front().find("\"worker ended with status 1\""), std::string::npos);
    EXPECT_NE(view.rows[75].status.find("next try in"), std::string::npos) << view.rows[75].status;
    stopAndDrain(station);
}

TEST_F(StationFaultTest, OncePortWithoutADeviceEndsAsNoDeviceAfterItsWait) {
    test::PtyPort empty(76);
    StationLog log(logPath());
    RecordingStationView view;
    StationSetup setup = setupFor({76});
    // With once set and a 2 s wait, the empty pseudo-terminal on COM76 must end as no device, its
    // row stopped, with exit status 1.
    setup.once = true;
    setup.onceWait = 2s;
    StationSupervisor station(setup, log, view);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (station.step(50))
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the station ends by itself";
    EXPECT_EQ(view.rows[76].status, "no device");
    EXPECT_EQ(view.rows[76].state, PortState::stopped);
    EXPECT_EQ(station.exitStatus(), 1);
    EXPECT_TRUE(records().empty()) << "no device is no record";
}

// The station holds the system for its workers: from a worker's first frame until its
// verdict is recorded, while the station itself runs on (the port's watch).
TEST_F(StationFaultTest, StationHoldsTheSystemWhileAWorkerWritesUntilItsRecord) {
    // The mock stands in for the login manager on the system bus, and inhibitors() reports the
    // holds taken.
    test::LogindMock logind;
    ASSERT_TRUE(logind.ready());
    test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    sim::SimConfig slow = test::suitedDevice();
    slow.timing.flashWriteDelay = 20ms;
    auto device = startDevice(slow, 81);
    StationLog log(logPath());
    RecordingStationView view;
    // The station's own worker program, as the station runs it.
    StationSetup setup = setupFor({81});
    setup.program = test::workerProgram();
    StationSupervisor station(setup, log, view);
    // Waits until any hold appears, i.e. once the worker has started writing.
    ASSERT_TRUE(stepUntil(station, [&] {
        const auto held = logind.inhibitors();
        return held && !held->empty();
    }));
    const auto during = logind.inhibitors();
    ASSERT_TRUE(during);
    ASSERT_EQ(during->size(), 1u) << "the station holds, its worker does not";
    // The single hold must be the one writingHold gives for COM81.
    EXPECT_EQ(during->front(), test::writingHold(81));
    ASSERT_TRUE(stepUntil(station, [&] { return records().size() == 1; }));
    const auto after = logind.inhibitors();
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->empty()) << "released at the recorded verdict";
    // One log path means nothing was added to it, since the hold was taken.
    EXPECT_EQ(view.logPaths.size(), 1u) << "held: nothing to say";
    stopAndDrain(station);
}

TEST_F(StationFaultTest, StationWithoutASystemBusSaysSoOnceAndProgramsOn) {
    test::TempDir nowhere;
    // The system bus address points at a socket path in an empty folder, so no bus can be reached.
    test::ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + nowhere.path() + "/none");
    test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    auto first = startDevice(test::suitedDevice(), 82);
    auto second = startDevice(test::suitedDevice(), 83);
    StationLog log(logPath());
    RecordingStationView view;
    StationSupervisor station(setupFor({82, 83}), log, view);
    ASSERT_TRUE(stepUntil(station, [&] { return records().size() == 2; }));
    EXPECT_NE(records()[0].find("\"Program OK\",\"true\""), std::string::npos);
    EXPECT_NE(records()[1].find("\"Program OK\",\"true\""), std::string::npos);
    // A second log path that starts with the first and adds "not held" is the one notice; both
    // devices are still programmed.
    ASSERT_EQ(view.logPaths.size(), 2u);
    EXPECT_EQ(view.logPaths[1].find(view.logPaths[0]), 0u) << view.logPaths[1];
    EXPECT_NE(view.logPaths[1].find("not held"), std::string::npos) << view.logPaths[1];
    stopAndDrain(station);
}

} // namespace
} // namespace kv
